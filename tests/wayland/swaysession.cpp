/*
 * Writes a sway configuration, starts sway through the base class, and then answers questions
 * about windows by running swaymsg and searching the JSON tree it prints. The configuration's exec
 * line produces the file that startCompositor() waits for, and the SWAYSOCK taken from it lets
 * later swaymsg runs find this sway, so start() must succeed first. Nothing is cached: each look
 * at the windows fetches a new tree.
 */
#include "swaysession.h"

#include <functional>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace {

// The first window in sway's tree (depth first) for which `match` holds.
QJsonObject findWindow(const QJsonObject& node, const std::function<bool(const QJsonObject&)>& match)
{
    // The node itself is tried before its children, so a parent wins over a match inside it. An
    // empty object means that nothing matched.
    if (match(node))
        return node;
    // Sway lists tiled and floating children separately; searching only "nodes" would miss
    // floating windows.
    for (const char* children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue& child : node.value(QLatin1String(children)).toArray()) {
            const QJsonObject found = findWindow(child.toObject(), match);
            if (!found.isEmpty())
                return found;
        }
    }
    return {};
}

// An X11 window has a null app_id, which toString() turns into an empty string, so its class is
// used. Nodes with neither, such as outputs, give an empty name.
QString windowName(const QJsonObject& node)
{
    const QString appId = node.value(QStringLiteral("app_id")).toString();
    if (!appId.isEmpty())
        return appId;
    return node.value(QStringLiteral("window_properties")).toObject().value(QStringLiteral("class")).toString();
}

} // namespace

QStringList SwaySession::missingPrograms()
{
    QStringList missing;
    for (const char* program : {"sway", "swaymsg", "Xwayland", "foot", "wl-copy", "wl-paste", "xclip", "xprop"})
        if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty())
            missing << QLatin1String(program);
    return missing;
}

bool SwaySession::start(const QStringList& extraConfig)
{
    if (!prepare())
        return false;
    const QString config = runtimeDir() + QStringLiteral("/sway.config");
    {
        // The inner block closes the file, and so flushes it, before sway is started on it.
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        QStringList lines = {QStringLiteral("xwayland enable"),
                             QStringLiteral("output HEADLESS-1 resolution 1280x800"),
                             // The displays the session's programs get, for the test.
                             QStringLiteral("exec env > ") + envFile()};
        // Goes after the fixed lines, so a test's setting can override an earlier one.
        lines += extraConfig;
        file.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    }
    if (!giveToSessionUser(config))
        return false;
    QProcessEnvironment variables;
    variables.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    variables.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    variables.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    return startCompositor(QStringLiteral("sway"), {QStringLiteral("-c"), config}, variables, QStringLiteral("sway.log"),
                           {QStringLiteral("SWAYSOCK")});
}

// No shell is involved, so criteria with quotes and spaces reach swaymsg as a single argument.
bool SwaySession::swaymsg(const QStringList& args, QByteArray* out)
{
    return run(QStringLiteral("swaymsg"), args, out);
}

QString SwaySession::focusedWindow()
{
    QByteArray tree;
    if (!swaymsg({QStringLiteral("-t"), QStringLiteral("get_tree")}, &tree))
        return {};
    const QJsonObject focused = findWindow(QJsonDocument::fromJson(tree).object(), [](const QJsonObject& node) {
        return node.value(QStringLiteral("focused")).toBool();
    });
    // With no focused node, or with an empty workspace focused, this gives an empty string.
    return windowName(focused);
}

bool SwaySession::waitForWindow(const QString& name, int timeoutMs)
{
    return waitUntil(
        [&] {
            QByteArray tree;
            // A failed query counts as "not yet" and is repeated until the time is up.
            if (!swaymsg({QStringLiteral("-t"), QStringLiteral("get_tree")}, &tree))
                return false;
            return !findWindow(QJsonDocument::fromJson(tree).object(), [&](const QJsonObject& node) {
                        return windowName(node) == name;
                    }).isEmpty();
        },
        timeoutMs);
}

bool SwaySession::focusWindow(const QString& name)
{
    // app_id for Wayland windows, class for X11 ones; one of the two matches.
    swaymsg({QStringLiteral("[app_id=\"^%1$\"] focus").arg(name)});
    // The anchors make "foot" miss "footclient"; `name` lands in a regular expression, so special
    // characters in it act as a pattern. Neither command's result is checked, as the wait below
    // decides.
    swaymsg({QStringLiteral("[class=\"^%1$\"] focus").arg(name)});
    return waitUntil([&] { return focusedWindow() == name; }, 5000);
}

// grim writes the image to its standard output and the test saves it, so `pngPath` need not be
// writable for the session's user.
bool SwaySession::screenshot(const QString& pngPath)
{
    QByteArray png;
    if (!run(QStringLiteral("grim"), {QStringLiteral("-")}, &png) || png.isEmpty())
        return false;
    QFile file(pngPath);
    return file.open(QIODevice::WriteOnly) && file.write(png) == png.size();
}
