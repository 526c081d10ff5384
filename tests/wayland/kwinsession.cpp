#include "kwinsession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

QStringList KwinSession::missingPrograms()
{
    QStringList missing;
    for (const char* program : {"kwin_wayland", "dbus-run-session", "kbuildsycoca5", "Xwayland", "weston-terminal",
                                "wl-copy", "wl-paste", "xprop"})
        if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty())
            missing << QLatin1String(program);
    return missing;
}

bool KwinSession::start(const QString& fakeInputClient)
{
    if (!prepare())
        return false;
    // KWin's XWayland puts its socket where X servers do, and does not make
    // the folder.
    if (!QFile::exists(QStringLiteral("/tmp/.X11-unix")) && mkdir("/tmp/.X11-unix", 01777) == 0)
        chmod("/tmp/.X11-unix", 01777);

    // Debian's kwin_wayland carries a file capability (to raise its
    // scheduling priority), and the session user's exec of it fails on a
    // machine that does not grant it; a plain copy runs.
    const QString binDir = runtimeDir() + QStringLiteral("/bin");
    QDir().mkpath(binDir);
    chmod(QFile::encodeName(binDir).constData(), 0755);
    const QString kwinCopy = binDir + QStringLiteral("/kwin_wayland");
    if (!QFile::exists(kwinCopy)
        && !QFile::copy(QStandardPaths::findExecutable(QStringLiteral("kwin_wayland")), kwinCopy))
        return false;
    chmod(QFile::encodeName(kwinCopy).constData(), 0755);

    // The injector's desktop file, found through KDE's service cache.
    const QString client = reachable(fakeInputClient);
    const QString applications = runtimeDir() + QStringLiteral("/.local/share/applications");
    QDir().mkpath(applications);
    {
        QFile desktop(applications + QStringLiteral("/snipperhold-test-input.desktop"));
        if (!desktop.open(QIODevice::WriteOnly))
            return false;
        desktop.write("[Desktop Entry]\nType=Application\nName=Test input\nNoDisplay=true\nExec=" + QFile::encodeName(client)
                      + "\nX-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n");
    }
    for (QString path = applications; path != runtimeDir(); path = QFileInfo(path).path())
        giveToSessionUser(path);
    giveToSessionUser(applications + QStringLiteral("/snipperhold-test-input.desktop"));
    if (!run(QStringLiteral("kbuildsycoca5"), {QStringLiteral("--noincremental")}, nullptr, {}, 60000))
        return false;

    // KWin runs the script once its displays are up; the script keeps the
    // session going.
    const QString script = runtimeDir() + QStringLiteral("/session.sh");
    {
        QFile file(script);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write("#!/bin/sh\nenv > " + QFile::encodeName(envFile()) + "\nexec sleep infinity\n");
    }
    chmod(QFile::encodeName(script).constData(), 0755);
    giveToSessionUser(script);

    QProcessEnvironment variables;
    // KWin's own Qt draws nowhere; its outputs are virtual.
    variables.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    variables.insert(QStringLiteral("KWIN_COMPOSE"), QStringLiteral("Q"));
    return startCompositor(QStringLiteral("dbus-run-session"),
                           {QStringLiteral("--"), kwinCopy, QStringLiteral("--virtual"), QStringLiteral("--width"),
                            QStringLiteral("1280"), QStringLiteral("--height"), QStringLiteral("800"),
                            QStringLiteral("--xwayland"), QStringLiteral("--socket"), QStringLiteral("wayland-kwin"),
                            script},
                           variables, QStringLiteral("kwin.log"), {QStringLiteral("DBUS_SESSION_BUS_ADDRESS")},
                           "kwin_wayland");
}
