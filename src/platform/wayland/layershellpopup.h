#pragma once

#include <memory>

#include <QByteArray>
#include <QImage>

#include "platform/popuppresenter.h"

// A menu as a layer-shell overlay with exclusive keyboard focus, on a
// Wayland connection of its own beside Qt on XWayland: the compositor gives
// it the keyboard whichever window has the focus, and when it goes gives
// the focus back to that window by itself. The menu is drawn by Qt into a
// shared-memory buffer, as it would look on screen; the keys, and the
// pointer's moves and clicks over the overlay, go to the menu itself, which
// chooses and moves as it does when shown. The overlay covers the output,
// transparent but for the menu at its centre (the pointer's place is
// unknown to a Wayland client that has no surface under it), so that a
// click anywhere else reaches it and closes the menu, as a click outside a
// menu on screen does.
class LayerShellPopup : public PopupPresenter {
public:
    // Null when no Wayland display can be reached (`socket`, or
    // WAYLAND_DISPLAY when empty) or the compositor has no layer shell.
    static std::unique_ptr<LayerShellPopup> create(const QByteArray& socket = {});
    ~LayerShellPopup() override;

    QAction* exec(QMenu* menu, QPoint pos) override;
    void present(QWidget& content, QEventLoop& loop) override;
    void redraw() override;
    bool isShowing() const override { return m_showing; }

private:
    class Connection;
    LayerShellPopup() = default;
    // The widget as its own paint draws it, at the overlay's scale.
    QImage drawn(QWidget& widget) const;
    // The content shown by present(), its field's text cursor drawn.
    QImage drawnContent() const;
    // Shows `image` (of `size` in its own units) and runs `loop`, with the
    // connection's handlers set; then hides it and drops the handlers.
    void showAndRun(const QImage& image, QSize size, QEventLoop& loop);

    std::unique_ptr<Connection> m_connection;
    bool m_showing = false;
    QWidget* m_content = nullptr; // while present() runs
};
