#pragma once

#include <QString>

class TextControl;

namespace history {

// A capture too large for one edit of the pane, made a piece at a time: one
// edit of megabytes in many lines holds the event loop for a second or
// more. First the old entries that make room for it are dropped, a piece at
// a time from their end; then the new entry goes in from its end: its last
// piece at the top with a delimiter line above it, each piece before it
// right below the pane's first line (that delimiter line, or what the user
// made of it meanwhile). Between two pieces the pane is a history whose
// newest entry is the end of the copy, and the user's edits below the first
// line move nothing of it.
class CapturePieces {
public:
    // At most so many characters, and so many lines, go into one piece.
    static constexpr int pieceLength = 256 * 1024;
    static constexpr int pieceLines = 4096;

    // `entry` is the text to insert (CR LF breaks, without the frame);
    // dropFrom .. dropEnd the pane's range to drop first.
    CapturePieces(QString entry, int dropFrom, int dropEnd);

    // True when all of it is small enough for one edit.
    bool fitsOneEdit() const;
    // Makes the next piece; true once the capture is whole in the pane.
    bool insertNext(TextControl& pane);

    qsizetype entryLength() const { return m_body.size(); }

private:
    // The start of the piece that ends at `end` of the framed entry.
    qsizetype pieceStart(qsizetype end) const;
    void dropNext(TextControl& pane);
    void insertNextPiece(TextControl& pane);

    // The entry (without the break that closes it, which goes in with its
    // end); from m_inserted on, it is in the pane already.
    QString m_body;
    qsizetype m_inserted;
    bool m_started = false;
    int m_dropFrom;
    int m_dropEnd;
};

} // namespace history
