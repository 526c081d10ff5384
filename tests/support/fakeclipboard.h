#pragma once

#include "controls/clipboardaccess.h"

// A clipboard in memory that counts its reads and writes.
class FakeClipboard : public ClipboardAccess {
public:
    ClipboardContent content;
    int reads = 0;
    int writes = 0;

    void setText(const QString& text) { content = {true, text, false}; }
    void clear() { content = {}; }

    ClipboardContent read() override
    {
        ++reads;
        return content;
    }
    void writeText(const QString& text) override
    {
        ++writes;
        content = {true, text, false};
    }
};
