#pragma once

#include "controls/qtclipboard.h"

// The system clipboard, with the system's markers of secret data recognised
// (a password manager's copy is read as secret and its text is not taken).
class SystemClipboard : public QtClipboard {
protected:
    bool isSecret(const QMimeData& data, const QStringList& formats) const override;
};
