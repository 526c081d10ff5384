#pragma once

#include <optional>

#include <QByteArray>
#include <QList>

#include "controls/clipboardaccess.h"

// How long a clipboard's owner may take over one answer (or, in a transfer
// in pieces, between two pieces) before the reader gives it up and reads the
// change as an empty clipboard.
inline constexpr int clipboardAnswerTimeoutMs = 5000;

// The markers by which programs ask clipboard tools not to keep a copy.
namespace secretmarkers {

// KDE's convention, followed by the password managers on Linux and by the
// cross-platform ones on Windows too: the value "secret" under this type.
inline constexpr char passwordManagerHint[] = "x-kde-passwordManagerHint";
// Whether a value of the hint marks the copy as secret (a terminating NUL,
// as Windows' clipboard blocks may carry, does not count).
bool hintSaysSecret(const QByteArray& value);

// Windows' markers. Microsoft's two formats: the mere presence of
// ExcludeClipboardContentFromMonitorProcessing excludes the data from every
// clipboard monitor; CanIncludeInClipboardHistory does when its first DWORD
// is 0 (the block may be longer). "Clipboard Viewer Ignore" is no Microsoft
// format but the clipboard tools' convention, set by the same password
// managers and by programs that put the clipboard back after a transfer of
// their own: nothing the user copied to keep either way. Recording a secret
// costs more than missing a copy, so it is honoured too.
inline constexpr const char* windowsPresenceMarkers[] = {"ExcludeClipboardContentFromMonitorProcessing",
                                                         "Clipboard Viewer Ignore"};
inline constexpr char windowsHistoryMarker[] = "CanIncludeInClipboardHistory";
// Whether a CanIncludeInClipboardHistory block keeps the copy out.
bool historyMarkerExcludes(const QByteArray& value);

} // namespace secretmarkers

// What a reader asks a clipboard's owner about one change, in order, and what
// the answers make of it; the same for every system whose clipboard offers
// its data under type names (X11 targets, Wayland MIME types). Given the
// types the owner offers, the plan asks for the password managers' secret
// marker when it is offered, then for one text type; the reader fetches each
// answer its own way and hands it back.
class ClipboardReadPlan {
public:
    // The text types, in the order they are asked for: UTF-8 first, then
    // Latin-1 STRING, then the plain MIME type, which programs on Linux
    // write in UTF-8.
    static const QList<QByteArray>& textTypes();

    // The next question, or the read's result.
    struct Step {
        QByteArray ask;                        // the type to ask for, when no result
        std::optional<ClipboardContent> result; // the read is over
    };

    explicit ClipboardReadPlan(QList<QByteArray> offered);

    // The first question (or, with nothing to ask, the result).
    Step start();
    // The owner's answer to the last question; an empty answer stands for a
    // refusal as well.
    Step answered(const QByteArray& data);

    // A word for the log on what a read gave.
    static const char* describe(const ClipboardContent& content);

    // The type last asked for.
    const QByteArray& asked() const { return m_asked; }

private:
    enum class Stage { SecretMarker, Text };
    Step ask(Stage stage, const QByteArray& type);
    Step askForText();

    QList<QByteArray> m_offered;
    Stage m_stage = Stage::Text;
    QByteArray m_asked;
};
