#pragma once

#include <memory>

#include "platform/desktop.h"

class XConnection;
class X11Foreground;
class X11KeyInjector;
class X11KeyWatcher;
class X11TaskbarHider;
class BackgroundClipboard;
class KwinModifierTaps;
class SwayModifierTaps;
class LayerShellPopup;

// The X11 desktop. Foreground, key injection and taskbar hiding share one
// connection; the key state reads its events on a connection of its own.
// On a Wayland desktop (XWayland) the clipboard goes through the
// compositor's data control when it offers one: only there are the copies of
// Wayland windows seen at once; and since the keys of Wayland windows cannot
// be watched, the taps sway reports on its IPC socket, or KWin over D-Bus,
// are taken; the popup is a
// layer-shell overlay where the compositor has one, since an X11 grab does
// not take the keyboard from a Wayland window.
class LinuxDesktop : public Desktop {
public:
    // Null when the display cannot be opened or lacks XInput 2.2 or XTest.
    static std::unique_ptr<LinuxDesktop> open(const QByteArray& displayName = {});
    ~LinuxDesktop() override;

    KeyWatcher& keyWatcher() override;
    Foreground& foreground() override;
    KeyInjector& keyInjector() override;
    void hideFromTaskbar(QWidget* window) override;
    BackgroundClipboard* backgroundClipboard() override;
    ModifierTaps* modifierTaps() override;
    PopupPresenter* popupPresenter() override;

private:
    LinuxDesktop() = default;

    std::unique_ptr<XConnection> m_x;
    std::unique_ptr<X11KeyWatcher> m_keyWatcher;
    std::unique_ptr<X11Foreground> m_foreground;
    std::unique_ptr<X11KeyInjector> m_keyInjector;
    std::unique_ptr<X11TaskbarHider> m_taskbarHider;
    std::unique_ptr<BackgroundClipboard> m_clipboardReader;
    std::unique_ptr<SwayModifierTaps> m_swayTaps;
    std::unique_ptr<KwinModifierTaps> m_kwinTaps;
    std::unique_ptr<LayerShellPopup> m_layerShellPopup;
};
