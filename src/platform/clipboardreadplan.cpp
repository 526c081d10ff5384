/*
 * Turns the offered types into at most two questions and one result, leaving the fetching to the
 * caller. start() comes first, since it sets the stage by which answered() interprets the data;
 * each Step either names a type to fetch or ends the read. A secret answer ends it before any text
 * is requested.
 */
#include "clipboardreadplan.h"

namespace secretmarkers {

bool hintSaysSecret(const QByteArray& value)
{
    // Only the bytes before the first NUL count: "secret\0" matches, "secrets" does not.
    const qsizetype end = value.indexOf('\0');
    return (end < 0 ? value : value.left(end)) == "secret";
}

bool historyMarkerExcludes(const QByteArray& value)
{
    // Four zero bytes are a DWORD of 0 in either byte order; a block shorter than four bytes does
    // not match.
    return value.startsWith(QByteArray(4, '\0'));
}

} // namespace secretmarkers

const QList<QByteArray>& ClipboardReadPlan::textTypes()
{
    static const QList<QByteArray> types = {"text/plain;charset=utf-8", "UTF8_STRING", "STRING", "text/plain"};
    return types;
}

const char* ClipboardReadPlan::describe(const ClipboardContent& content)
{
    if (!content.present)
        return "nothing offered";
    if (content.secret)
        return "secret";
    return content.hasText ? "text" : "no text";
}

ClipboardReadPlan::ClipboardReadPlan(QList<QByteArray> offered) : m_offered(std::move(offered)) {}

ClipboardReadPlan::Step ClipboardReadPlan::start()
{
    if (m_offered.isEmpty())
        return {{}, ClipboardContent{}}; // nothing on offer: no copy
    if (m_offered.contains(QByteArray(secretmarkers::passwordManagerHint)))
        return ask(Stage::SecretMarker, secretmarkers::passwordManagerHint);
    return askForText();
}

ClipboardReadPlan::Step ClipboardReadPlan::answered(const QByteArray& data)
{
    if (m_stage == Stage::SecretMarker) {
        if (secretmarkers::hintSaysSecret(data)) {
            ClipboardContent content;
            content.present = true;
            content.secret = true;
            return {{}, content};
        }
        return askForText();
    }
    ClipboardContent content;
    content.present = true;
    // Set for empty data too, so a refused request gives an empty text; no second text type is
    // tried.
    content.hasText = true;
    content.text = m_asked == "STRING" ? QString::fromLatin1(data) : QString::fromUtf8(data);
    return {{}, content};
}

ClipboardReadPlan::Step ClipboardReadPlan::ask(Stage stage, const QByteArray& type)
{
    m_stage = stage;
    m_asked = type;
    return {type, std::nullopt};
}

ClipboardReadPlan::Step ClipboardReadPlan::askForText()
{
    // Preference order decides, not the owner's: with STRING and UTF8_STRING offered, UTF8_STRING
    // is asked for.
    for (const QByteArray& type : textTypes())
        if (m_offered.contains(type))
            return ask(Stage::Text, type);
    // Data, but no text: a copy the history has nothing to keep of.
    ClipboardContent content;
    content.present = true;
    return {{}, content};
}
