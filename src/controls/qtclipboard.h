#pragma once

#include <QStringList>

#include "clipboardaccess.h"

class QMimeData;

// The system clipboard through Qt.
//
// A clipboard whose owner is another program answers each question by a
// round trip to that owner, and Qt waits up to 5 s for every answer that does
// not come. So read() asks as little as it can: the list of formats once
// (Qt keeps it until the next change; an empty list, with no owner or no
// answer, ends the read at once), then only the values it needs: the secret
// marker when the list offers one, and one text format.
class QtClipboard : public ClipboardAccess {
public:
    ClipboardContent read() override;
    void writeText(const QString& text) override;

    // The format read() takes the text from, of those the owner offers:
    // UTF-8 text first, then plain text (which Qt converts from the owner's
    // encoding); empty when neither is offered.
    static QString textFormat(const QStringList& formats);

protected:
    // Whether the owner marked the data as a secret; `formats` is the list
    // read once for this read. The platform layer knows its system's markers;
    // each value it asks for is one more round trip.
    virtual bool isSecret(const QMimeData& data, const QStringList& formats) const;
};
