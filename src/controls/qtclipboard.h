#pragma once

#include "clipboardaccess.h"

class QMimeData;

// The system clipboard through Qt. Each read() asks the clipboard's owner once.
class QtClipboard : public ClipboardAccess {
public:
    ClipboardContent read() override;
    void writeText(const QString& text) override;

protected:
    // Whether the owner marked the data as a secret; the platform layer knows
    // the markers of its system.
    virtual bool isSecret(const QMimeData& data) const;
};
