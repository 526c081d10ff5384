#pragma once

#include "controls/clipboardaccess.h"

// A clipboard in memory that counts its reads and writes.
class FakeClipboard : public ClipboardAccess {
public:
    ClipboardContent content;
    int reads = 0;
    int writes = 0;

    void setText(const QString& text) { content = {true, true, text, false}; }
    // Data without text (a picture, files).
    void clear() { content = {true, false, QString(), false}; }
    // Nobody holds the clipboard any more.
    void lose() { content = {}; }

    ClipboardContent read() override
    {
        ++reads;
        return content;
    }
    void writeText(const QString& text) override
    {
        ++writes;
        content = {true, true, text, false};
    }
};
