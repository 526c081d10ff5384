#pragma once

#include <QList>
#include <QStringList>

#include "controls/errorreport.h"

// Answers the standard error report with OK while it lives, recording each
// report instead of showing a box.
class ErrorReports {
public:
    ErrorReports()
    {
        setErrorReportAnswerer([this](const ErrorBox& box) { shown.append(box); });
    }
    ~ErrorReports() { setErrorReportAnswerer({}); }
    ErrorReports(const ErrorReports&) = delete;
    ErrorReports& operator=(const ErrorReports&) = delete;

    QStringList texts() const
    {
        QStringList list;
        for (const ErrorBox& box : shown)
            list << box.text;
        return list;
    }

    QList<ErrorBox> shown;
};
