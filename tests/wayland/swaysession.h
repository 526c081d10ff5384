#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "headlesssession.h"

// A private, headless sway (wlroots' headless back end, the pixman renderer,
// no input devices) with XWayland; sway's own IPC finds and focuses windows.
class SwaySession : public HeadlessSession {
public:
    // The programs the session needs that this machine lacks; empty when none.
    static QStringList missingPrograms();

    // Starts sway with `extraConfig` lines added to its configuration and
    // waits until it, and XWayland, answer.
    bool start(const QStringList& extraConfig = {});

    // A sway IPC command (swaymsg); its JSON answer in `out`.
    bool swaymsg(const QStringList& args, QByteArray* out = nullptr);
    // The focused window's app_id (Wayland) or class (X11); empty when none.
    QString focusedWindow();
    // Waits until a window with that app_id or class exists.
    bool waitForWindow(const QString& name, int timeoutMs = 10000);
    bool focusWindow(const QString& name);
    // A PNG of the output.
    bool screenshot(const QString& pngPath);
};
