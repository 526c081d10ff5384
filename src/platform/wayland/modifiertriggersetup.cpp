/*
 * Prepares sway and KWin to report lone Ctrl and Shift taps. For sway it only builds the text of
 * the key bindings. For KWin, setUpKwin reads kwinrc, passes its text through kwinrcWithTaps,
 * writes the result if it differs, and then asks KWin over D-Bus to reload; the write has to come
 * first, or KWin would reread the old entries. kwinrcWithTaps works on text alone and touches no
 * file. Both functions walk the same entries table, so the previous values match it by index.
 */
#include "modifiertriggersetup.h"

#include <utility>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "kwinmodifiertaps.h"
#include "swayipc.h"

namespace modifiertriggers {

namespace {

const QString group = QStringLiteral("[ModifierOnlyShortcuts]");

// KWin takes such an entry as service, path, interface and method, separated by commas. The
// multi-argument arg() fills all four places in one pass, so a percent sign in a value is not
// taken for a place marker.
QString kwinCall(const char* method)
{
    return QStringLiteral("%1,%2,%3,%4")
        .arg(QLatin1String(KwinModifierTaps::serviceName), QLatin1String(KwinModifierTaps::objectPath),
             QLatin1String(KwinModifierTaps::interfaceName), QLatin1String(method));
}

const std::pair<QString, QString> entries[] = {{QStringLiteral("Control"), kwinCall("TapControl")},
                                               {QStringLiteral("Shift"), kwinCall("TapShift")}};

QString kwinrcPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("kwinrc"));
}

} // namespace

QString swayLines()
{
    QString lines;
    // The left and right keys have separate key symbols, so each needs its own line. Both sides
    // end in the same word, which swayipc::tapIn turns back into a key.
    for (const auto& [symbol, key] : {std::pair{"Control_L", "ctrl"}, std::pair{"Control_R", "ctrl"},
                                      std::pair{"Shift_L", "shift"}, std::pair{"Shift_R", "shift"}})
        lines += QStringLiteral("bindsym --release %1 %2 %3\n")
                     .arg(QLatin1String(symbol), QLatin1String(swayipc::tapCommand), QLatin1String(key));
    return lines;
}

QString kwinrcWithTaps(const QString& kwinrc, QStringList* previous)
{
    QStringList lines = kwinrc.split(QLatin1Char('\n'));
    // A final newline leaves an empty last element after the split. It is dropped here because the
    // return adds a newline again, and the file would otherwise grow by an empty line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QStringList before(std::size(entries));
    qsizetype groupAt = lines.indexOf(group);
    if (groupAt < 0) {
        if (!lines.isEmpty() && !lines.last().isEmpty())
            lines << QString();
        lines << group;
        groupAt = lines.size() - 1;
    }
    // The group runs to the next group's header.
    qsizetype end = groupAt + 1;
    while (end < lines.size() && !lines[end].startsWith(QLatin1Char('[')))
        ++end;
    // Entries go after the group's last non-empty line.
    qsizetype insertAt = end;
    // Blank lines before the next header stay below the new entries. With the header at 0, one
    // entry at 1, a blank at 2 and the next header at 3, end is 3 and insertAt becomes 2.
    while (insertAt > groupAt + 1 && lines[insertAt - 1].trimmed().isEmpty())
        --insertAt;
    for (std::size_t i = 0; i < std::size(entries); ++i) {
        const auto& [key, value] = entries[i];
        const QString line = key + QLatin1Char('=') + value;
        bool found = false;
        for (qsizetype at = groupAt + 1; at < insertAt; ++at) {
            if (lines[at].section(QLatin1Char('='), 0, 0).trimmed() == key) {
                // Section 1 runs to the end of the line, so a value that holds an equals sign
                // itself is kept whole.
                before[qsizetype(i)] = lines[at].section(QLatin1Char('='), 1);
                lines[at] = line;
                found = true;
                break;
            }
        }
        // Moving insertAt on keeps the entries in table order and inside the range searched for
        // the next key.
        if (!found)
            lines.insert(insertAt++, line);
    }
    if (previous)
        *previous = before;
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool setUpKwin(QString* report)
{
    const QString path = kwinrcPath();
    QString old;
    if (QFile file(path); file.open(QIODevice::ReadOnly))
        old = QString::fromUtf8(file.readAll());
    QStringList previous;
    const QString updated = kwinrcWithTaps(old, &previous);
    bool changed = false;
    for (std::size_t i = 0; i < std::size(entries); ++i)
        changed = changed || previous[qsizetype(i)] != entries[i].second;
    if (updated != old) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        // QSaveFile writes to a temporary file and replaces kwinrc only at commit(), so a failed
        // write leaves the user's old file as it was.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(updated.toUtf8()) < 0 || !file.commit()) {
            *report = QStringLiteral("snipperhold: cannot write %1\n").arg(path);
            return false;
        }
    }
    // KWin rereads its configuration when asked to.
    const QDBusMessage reconfigure = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.KWin"), QStringLiteral("/KWin"), QStringLiteral("org.kde.KWin"),
        QStringLiteral("reconfigure"));
    // An error reply or no answer within five seconds only changes the report: the entries are in
    // the file by now, so the function still returns true.
    const bool reloaded = QDBusConnection::sessionBus().call(reconfigure, QDBus::Block, 5000).type()
        == QDBusMessage::ReplyMessage;

    QString text;
    if (changed) {
        text = QStringLiteral("Changed %1, group %2:\n").arg(path, group);
        for (std::size_t i = 0; i < std::size(entries); ++i) {
            const auto& [key, value] = entries[i];
            const QString& was = previous[qsizetype(i)];
            text += QStringLiteral("  %1=%2\n    (before: %3)\n")
                        .arg(key, value, was.isEmpty() ? QStringLiteral("not set") : key + QLatin1Char('=') + was);
        }
    } else {
        text = QStringLiteral("Nothing changed: %1 has the entries already (group %2, Control= and Shift=).\n")
                   .arg(path, group);
    }
    text += reloaded ? QStringLiteral("KWin has reloaded its configuration: a lone Ctrl tap, then a lone Shift tap,\n"
                                      "now open Snipperhold's popup while Snipperhold runs.\n")
                     : QStringLiteral("KWin did not answer; the entries take effect at its next start.\n");
    text += QStringLiteral("To undo: remove the two lines (or put back the values before) and run\n"
                           "  qdbus org.kde.KWin /KWin reconfigure\n");
    *report = text;
    return true;
}

} // namespace modifiertriggers
