#pragma once

// What the tool window tests share: a recording clipboard, the error reports
// as "title|text", the Tab walk over a window and showing a window active.
#include <QApplication>
#include <QRadioButton>
#include <QStringList>
#include <QtTest>

#include "support/errorreports.h"
#include "support/fakeclipboard.h"

// A clipboard in memory that also keeps every text written to it, in order.
class RecordingClipboard : public FakeClipboard {
public:
    QStringList written;

    void writeText(const QString& text) override
    {
        written << text;
        FakeClipboard::writeText(text);
    }
};

inline QString crlfLines(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

// Each report as its box would read: "title|text".
inline QStringList reportedMessages(const ErrorReports& reports)
{
    QStringList messages;
    for (const ErrorBox& box : reports.shown)
        messages << box.title + QLatin1Char('|') + box.text;
    return messages;
}

// The control that holds the focus, named by its window: a radio button is
// named by its group.
inline QString focusedControl()
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return QStringLiteral("(none)");
    if (qobject_cast<QRadioButton*>(focus))
        return focus->parentWidget()->objectName();
    return focus->objectName();
}

// The controls the focus stops on from `start`, pressing Tab `presses` times;
// successive stops in one radio group count once.
inline QStringList tabStops(QWidget& window, QWidget* start, int presses)
{
    start->setFocus(Qt::TabFocusReason);
    QStringList stops{focusedControl()};
    for (int i = 0; i < presses; ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window,
                        Qt::Key_Tab);
        const QString now = focusedControl();
        if (now != stops.last())
            stops << now;
    }
    return stops;
}

inline void showActive(QWidget& window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
}
