#pragma once

#include <QString>

// What one read of the system clipboard gave. Reading the clipboard can block
// while its owner answers, so callers read it once and pass this around.
struct ClipboardContent {
    // Some application holds the clipboard and named its formats. On X11 the
    // clipboard is empty once the application that held it has quit (or when
    // it does not answer); that is no new copy.
    bool present = false;
    bool hasText = false;
    QString text;
    // The owner marked the data as a secret (a password manager's copy).
    bool secret = false;
};

// The clipboard as the text controls and the capture see it.
class ClipboardAccess {
public:
    virtual ~ClipboardAccess() = default;
    virtual ClipboardContent read() = 0;
    // Writes plain text; breaks are written as the platform's line break.
    virtual void writeText(const QString& text) = 0;
};
