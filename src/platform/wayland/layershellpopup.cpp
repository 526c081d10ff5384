#include "layershellpopup.h"

#include <cstring>
#include <optional>
#include <vector>

#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QLoggingCategory>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSocketNotifier>

#include <sys/mman.h>
#include <unistd.h>

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include "overlayfit.h"
#include "overlaytextinput.h"

// The generated header names an argument "namespace", a C++ keyword.
#define namespace namespace_
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace
#include "text-input-unstable-v3-client-protocol.h"

Q_LOGGING_CATEGORY(lcLayerShellPopup, "snipperhold.popup.wayland", QtInfoMsg)

namespace {

// The Qt key of a key press, as Qt's widgets take it: editing and
// navigation keys by name, others by their text.
std::optional<int> qtKey(xkb_keysym_t sym, const QString& text)
{
    const std::pair<xkb_keysym_t, Qt::Key> named[] = {
        {XKB_KEY_Return, Qt::Key_Return},       {XKB_KEY_KP_Enter, Qt::Key_Enter},   {XKB_KEY_Up, Qt::Key_Up},
        {XKB_KEY_Down, Qt::Key_Down},           {XKB_KEY_Left, Qt::Key_Left},        {XKB_KEY_Right, Qt::Key_Right},
        {XKB_KEY_Home, Qt::Key_Home},           {XKB_KEY_End, Qt::Key_End},          {XKB_KEY_Tab, Qt::Key_Tab},
        {XKB_KEY_space, Qt::Key_Space},         {XKB_KEY_BackSpace, Qt::Key_Backspace},
        {XKB_KEY_Delete, Qt::Key_Delete},       {XKB_KEY_Page_Up, Qt::Key_PageUp},
        {XKB_KEY_Page_Down, Qt::Key_PageDown},  {XKB_KEY_Escape, Qt::Key_Escape},
    };
    for (const auto& [keysym, key] : named)
        if (sym == keysym)
            return int(key);
    if (text.size() == 1 && text[0].isPrint())
        return int(text[0].toUpper().unicode());
    return std::nullopt;
}

// The focused field of `content` where it takes typed text, as an input
// method types into it.
QWidget* textField(QWidget& content)
{
    QWidget* focused = content.focusWidget();
    return focused && focused->testAttribute(Qt::WA_InputMethodEnabled) ? focused : nullptr;
}

// Where the text cursor of `content`'s field is, in `content`'s own
// coordinates.
std::optional<QRect> textCursor(QWidget& content)
{
    QWidget* field = textField(content);
    if (!field || !field->isVisibleTo(&content))
        return std::nullopt;
    const QRect cursor = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    return QRect(field->mapTo(&content, cursor.topLeft()), cursor.size());
}

} // namespace

// The overlay's connection: globals, the keyboard and its keymap, and the
// one surface while a menu is shown. Lives on the GUI thread; Qt's event
// loop reads its events.
class LayerShellPopup::Connection {
public:
    static std::unique_ptr<Connection> open(const QByteArray& socket);
    ~Connection();

    // Shows the image at the centre of an overlay over the whole output,
    // with the keyboard's focus.
    bool show(const QImage& image);
    // Replaces what is shown.
    void update(const QImage& image);
    void hide();
    // The scale the menu is drawn at: the largest of the outputs'.
    int scale() const;
    // The menu's size on the output, in the output's units.
    QSize shownSize() const { return m_shownSize; }
    // A rectangle of the menu's own, on the overlay's surface.
    QRect onSurface(QRect inMenu) const;
    // The input method's way in; null where the compositor offers none.
    OverlayTextInput* textInput() const { return m_textInput.get(); }

    // While shown: each key press, the pointer moving over the menu (in its
    // own coordinates) and its left button going down or up there, a button
    // pressed anywhere else on the output, and the compositor taking the
    // overlay away.
    std::function<void(xkb_keysym_t, const QString&)> keyPressed;
    std::function<void(QPointF)> pointerMoved;
    std::function<void(bool pressed)> leftButton;
    std::function<void()> clickedOutside;
    std::function<void()> closed;

private:
    struct Buffer {
        wl_buffer* buffer = nullptr;
        void* data = nullptr;
        std::size_t size = 0;
    };

    Connection() = default;
    void flush() { wl_display_flush(m_display); }
    wl_buffer* bufferOf(const QImage& image);
    wl_buffer* clearBuffer(QSize size);
    // The compositor forgets a device's object only when told (seat version 3).
    void releaseKeyboard()
    {
        if (wl_keyboard_get_version(m_keyboard) >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
            wl_keyboard_release(m_keyboard);
        else
            wl_keyboard_destroy(m_keyboard);
        m_keyboard = nullptr;
    }
    void releasePointer()
    {
        if (wl_pointer_get_version(m_pointer) >= WL_POINTER_RELEASE_SINCE_VERSION)
            wl_pointer_release(m_pointer);
        else
            wl_pointer_destroy(m_pointer);
        m_pointer = nullptr;
    }
    static void release(void* data, wl_buffer* buffer);

    // Events.
    void global(wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version);
    void capabilities(std::uint32_t caps);
    void keymap(std::uint32_t format, int fd, std::uint32_t size);
    void key(std::uint32_t key, std::uint32_t state);
    void modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked, std::uint32_t group);
    void configured(std::uint32_t serial, std::uint32_t width, std::uint32_t height);
    void pointerAt(wl_surface* surface, QPointF at);
    void button(std::uint32_t button, std::uint32_t state);
    void outputAdded(wl_registry* registry, std::uint32_t name, std::uint32_t version);
    void outputRemoved(std::uint32_t name);

    wl_display* m_display = nullptr;
    wl_registry* m_registry = nullptr;
    wl_compositor* m_compositor = nullptr;
    wl_subcompositor* m_subcompositor = nullptr;
    wl_shm* m_shm = nullptr;
    struct Output {
        std::uint32_t name;
        wl_output* output;
        int scale = 1;
    };
    std::vector<std::unique_ptr<Output>> m_outputs;
    wl_seat* m_seat = nullptr;
    wl_keyboard* m_keyboard = nullptr;
    wl_pointer* m_pointer = nullptr;
    zwlr_layer_shell_v1* m_layerShell = nullptr;
    zwp_text_input_manager_v3* m_textInputManager = nullptr;
    std::unique_ptr<OverlayTextInput> m_textInput;
    std::unique_ptr<QSocketNotifier> m_notifier;

    xkb_context* m_xkb = nullptr;
    xkb_keymap* m_keymap = nullptr;
    xkb_state* m_keyState = nullptr;

    // The overlay covers the output, transparent, so that a click anywhere
    // reaches it; the menu is a subsurface at its centre.
    wl_surface* m_surface = nullptr;
    zwlr_layer_surface_v1* m_layerSurface = nullptr;
    wl_surface* m_menuSurface = nullptr;
    wl_subsurface* m_menuSubsurface = nullptr;
    QSize m_outputSize;
    bool m_configured = false;
    QImage m_image;
    // The menu is shown at this part of its size where the output is too
    // small for it; the pointer's positions over it are scaled back.
    qreal m_shrunk = 1;
    QSize m_shownSize;
    // The surface the pointer is over, while it is over one of ours.
    wl_surface* m_pointerSurface = nullptr;
};

std::unique_ptr<LayerShellPopup::Connection> LayerShellPopup::Connection::open(const QByteArray& socket)
{
    wl_display* display = wl_display_connect(socket.isEmpty() ? nullptr : socket.constData());
    if (!display)
        return nullptr;
    std::unique_ptr<Connection> c(new Connection);
    c->m_display = display;
    c->m_xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    static constexpr wl_registry_listener registryListener{
        .global = [](void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version) { static_cast<Connection*>(data)->global(registry, name, interface, version); },
        .global_remove = [](void* data, wl_registry*, std::uint32_t name) {
            static_cast<Connection*>(data)->outputRemoved(name);
        },
    };
    c->m_registry = wl_display_get_registry(display);
    wl_registry_add_listener(c->m_registry, &registryListener, c.get());
    // The globals, then the seat's capabilities and the keyboard's keymap.
    if (wl_display_roundtrip(display) < 0 || !c->m_compositor || !c->m_subcompositor || !c->m_shm || !c->m_seat
        || !c->m_layerShell)
        return nullptr;
    if (c->m_textInputManager)
        c->m_textInput = std::make_unique<OverlayTextInput>(display, c->m_textInputManager, c->m_seat);
    wl_display_roundtrip(display);
    wl_display_roundtrip(display);
    c->m_notifier = std::make_unique<QSocketNotifier>(wl_display_get_fd(display), QSocketNotifier::Read);
    QObject::connect(c->m_notifier.get(), &QSocketNotifier::activated, c->m_notifier.get(), [c = c.get()] {
        if (wl_display_dispatch(c->m_display) < 0) {
            c->m_notifier->setEnabled(false);
            if (c->closed)
                c->closed();
        }
        c->flush();
    });
    return c;
}

LayerShellPopup::Connection::~Connection()
{
    hide();
    m_notifier.reset();
    if (m_keyboard)
        releaseKeyboard();
    if (m_pointer)
        releasePointer();
    m_textInput.reset();
    if (m_textInputManager)
        zwp_text_input_manager_v3_destroy(m_textInputManager);
    if (m_keyState)
        xkb_state_unref(m_keyState);
    if (m_keymap)
        xkb_keymap_unref(m_keymap);
    if (m_xkb)
        xkb_context_unref(m_xkb);
    if (m_layerShell)
        zwlr_layer_shell_v1_destroy(m_layerShell);
    for (const std::unique_ptr<Output>& output : m_outputs)
        wl_output_destroy(output->output);
    if (m_seat)
        wl_seat_destroy(m_seat);
    if (m_shm)
        wl_shm_destroy(m_shm);
    if (m_subcompositor)
        wl_subcompositor_destroy(m_subcompositor);
    if (m_compositor)
        wl_compositor_destroy(m_compositor);
    if (m_registry)
        wl_registry_destroy(m_registry);
    wl_display_disconnect(m_display);
}

void LayerShellPopup::Connection::global(wl_registry* registry, std::uint32_t name, const char* interface,
                                         std::uint32_t version)
{
    auto is = [interface](const wl_interface& known) { return std::strcmp(interface, known.name) == 0; };
    if (is(wl_compositor_interface) && !m_compositor) {
        // Version 3: a surface's buffer scale.
        m_compositor = static_cast<wl_compositor*>(
            wl_registry_bind(registry, name, &wl_compositor_interface, std::min(version, 3u)));
    } else if (is(wl_subcompositor_interface) && !m_subcompositor) {
        m_subcompositor = static_cast<wl_subcompositor*>(wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
    } else if (is(wl_output_interface)) {
        outputAdded(registry, name, version);
    } else if (is(wl_shm_interface) && !m_shm) {
        m_shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (is(zwlr_layer_shell_v1_interface) && !m_layerShell) {
        m_layerShell = static_cast<zwlr_layer_shell_v1*>(
            wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, std::min(version, 3u)));
    } else if (is(zwp_text_input_manager_v3_interface) && !m_textInputManager) {
        m_textInputManager = static_cast<zwp_text_input_manager_v3*>(
            wl_registry_bind(registry, name, &zwp_text_input_manager_v3_interface, 1));
    } else if (is(wl_seat_interface) && !m_seat) {
        m_seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, 4u)));
        static constexpr wl_seat_listener seatListener{
            .capabilities = [](void* data, wl_seat*, std::uint32_t caps) { static_cast<Connection*>(data)->capabilities(caps); },
            .name = [](void*, wl_seat*, const char*) {},
        };
        wl_seat_add_listener(m_seat, &seatListener, this);
    }
}

void LayerShellPopup::Connection::capabilities(std::uint32_t caps)
{
    // A device unplugged takes the seat's keyboard or pointer with it; the
    // one plugged in later is a new one (a USB replug, a KVM switch, a
    // resume), to be taken anew.
    if (!(caps & WL_SEAT_CAPABILITY_POINTER) && m_pointer) {
        releasePointer();
        m_pointerSurface = nullptr;
    }
    if (!(caps & WL_SEAT_CAPABILITY_KEYBOARD) && m_keyboard)
        releaseKeyboard();
    if ((caps & WL_SEAT_CAPABILITY_POINTER) && !m_pointer) {
        m_pointer = wl_seat_get_pointer(m_seat);
        // Only the overlay's surface ever has this connection's pointer.
        static constexpr wl_pointer_listener pointerListener{
            .enter = [](void* data, wl_pointer*, std::uint32_t, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
                static_cast<Connection*>(data)->pointerAt(surface, QPointF(wl_fixed_to_double(x), wl_fixed_to_double(y)));
            },
            .leave = [](void* data, wl_pointer*, std::uint32_t, wl_surface*) {
                static_cast<Connection*>(data)->m_pointerSurface = nullptr;
            },
            .motion = [](void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
                auto* c = static_cast<Connection*>(data);
                c->pointerAt(c->m_pointerSurface, QPointF(wl_fixed_to_double(x), wl_fixed_to_double(y)));
            },
            .button = [](void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t button, std::uint32_t state) {
                static_cast<Connection*>(data)->button(button, state);
            },
            .axis = [](void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {},
            .frame = [](void*, wl_pointer*) {},
            .axis_source = [](void*, wl_pointer*, std::uint32_t) {},
            .axis_stop = [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {},
            .axis_discrete = [](void*, wl_pointer*, std::uint32_t, int32_t) {},
            .axis_value120 = [](void*, wl_pointer*, std::uint32_t, int32_t) {},
        };
        wl_pointer_add_listener(m_pointer, &pointerListener, this);
    }
    if (!(caps & WL_SEAT_CAPABILITY_KEYBOARD) || m_keyboard)
        return;
    m_keyboard = wl_seat_get_keyboard(m_seat);
    static constexpr wl_keyboard_listener keyboardListener{
        .keymap = [](void* data, wl_keyboard*, std::uint32_t format, int32_t fd,
                     std::uint32_t size) { static_cast<Connection*>(data)->keymap(format, fd, size); },
        // Test contract: "overlay has the keyboard".
        .enter = [](void*, wl_keyboard*, std::uint32_t, wl_surface*,
                    wl_array*) { qCDebug(lcLayerShellPopup) << "overlay has the keyboard"; },
        .leave = [](void*, wl_keyboard*, std::uint32_t, wl_surface*) {},
        .key = [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key,
                  std::uint32_t state) { static_cast<Connection*>(data)->key(key, state); },
        .modifiers = [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t latched,
                        std::uint32_t locked,
                        std::uint32_t group) { static_cast<Connection*>(data)->modifiers(depressed, latched, locked, group); },
        .repeat_info = [](void*, wl_keyboard*, int32_t, int32_t) {},
    };
    wl_keyboard_add_listener(m_keyboard, &keyboardListener, this);
}

void LayerShellPopup::Connection::outputAdded(wl_registry* registry, std::uint32_t name, std::uint32_t version)
{
    auto output = std::make_unique<Output>();
    output->name = name;
    // Version 2: the output's scale.
    output->output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, std::min(version, 2u)));
    static constexpr wl_output_listener outputListener{
        .geometry = [](void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*,
                       int32_t) {},
        .mode = [](void*, wl_output*, std::uint32_t, int32_t, int32_t, int32_t) {},
        .done = [](void*, wl_output*) {},
        .scale = [](void* data, wl_output*, int32_t factor) { static_cast<Output*>(data)->scale = std::max(1, factor); },
        .name = [](void*, wl_output*, const char*) {},
        .description = [](void*, wl_output*, const char*) {},
    };
    wl_output_add_listener(output->output, &outputListener, output.get());
    m_outputs.push_back(std::move(output));
}

void LayerShellPopup::Connection::outputRemoved(std::uint32_t name)
{
    std::erase_if(m_outputs, [name](const std::unique_ptr<Output>& output) {
        if (output->name != name)
            return false;
        wl_output_destroy(output->output);
        return true;
    });
}

int LayerShellPopup::Connection::scale() const
{
    int scale = 1;
    for (const std::unique_ptr<Output>& output : m_outputs)
        scale = std::max(scale, output->scale);
    return scale;
}

void LayerShellPopup::Connection::pointerAt(wl_surface* surface, QPointF at)
{
    m_pointerSurface = surface;
    if (surface && surface == m_menuSurface && pointerMoved)
        pointerMoved(at / m_shrunk);
}

void LayerShellPopup::Connection::button(std::uint32_t button, std::uint32_t state)
{
    if (!m_pointerSurface || !m_layerSurface)
        return;
    const bool pressed = state == WL_POINTER_BUTTON_STATE_PRESSED;
    if (m_pointerSurface == m_menuSurface) {
        constexpr std::uint32_t leftButton = 0x110; // BTN_LEFT
        if (button == leftButton && this->leftButton)
            this->leftButton(pressed);
    } else if (pressed && clickedOutside) {
        clickedOutside();
    }
}

void LayerShellPopup::Connection::keymap(std::uint32_t format, int fd, std::uint32_t size)
{
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
        close(fd);
        return;
    }
    void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (text == MAP_FAILED)
        return;
    xkb_keymap* keymap = xkb_keymap_new_from_string(m_xkb, static_cast<const char*>(text), XKB_KEYMAP_FORMAT_TEXT_V1,
                                                    XKB_KEYMAP_COMPILE_NO_FLAGS);
    munmap(text, size);
    if (!keymap)
        return;
    if (m_keyState)
        xkb_state_unref(m_keyState);
    if (m_keymap)
        xkb_keymap_unref(m_keymap);
    m_keymap = keymap;
    m_keyState = xkb_state_new(keymap);
}

void LayerShellPopup::Connection::modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                                            std::uint32_t group)
{
    if (m_keyState)
        xkb_state_update_mask(m_keyState, depressed, latched, locked, 0, 0, group);
}

void LayerShellPopup::Connection::key(std::uint32_t key, std::uint32_t state)
{
    if (state != WL_KEYBOARD_KEY_STATE_PRESSED || !m_keyState || !m_layerSurface || !keyPressed)
        return;
    // Wayland's key codes are the kernel's; the keymap's are 8 higher.
    const xkb_keycode_t code = key + 8;
    char text[16] = {};
    xkb_state_key_get_utf8(m_keyState, code, text, sizeof text);
    keyPressed(xkb_state_key_get_one_sym(m_keyState, code), QString::fromUtf8(text));
}

wl_buffer* LayerShellPopup::Connection::bufferOf(const QImage& image)
{
    const int stride = int(image.bytesPerLine());
    const std::size_t size = std::size_t(stride) * std::size_t(image.height());
    const int fd = memfd_create("snipperhold-popup", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, off_t(size)) != 0) {
        if (fd >= 0)
            close(fd);
        return nullptr;
    }
    void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    // Premultiplied 32-bit ARGB in the machine's byte order is shm's ARGB8888.
    std::memcpy(data, image.constBits(), size);
    wl_shm_pool* pool = wl_shm_create_pool(m_shm, fd, int32_t(size));
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, image.width(), image.height(), stride, WL_SHM_FORMAT_ARGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    static constexpr wl_buffer_listener bufferListener{.release = &Connection::release};
    wl_buffer_add_listener(buffer, &bufferListener, new Buffer{buffer, data, size});
    return buffer;
}

wl_buffer* LayerShellPopup::Connection::clearBuffer(QSize size)
{
    // A new file reads as zeros, which is transparent ARGB: nothing to draw
    // or copy, and no memory used until read.
    const int stride = size.width() * 4;
    const int fd = memfd_create("snipperhold-overlay", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, off_t(stride) * size.height()) != 0) {
        if (fd >= 0)
            close(fd);
        return nullptr;
    }
    wl_shm_pool* pool = wl_shm_create_pool(m_shm, fd, stride * size.height());
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, size.width(), size.height(), stride, WL_SHM_FORMAT_ARGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    static constexpr wl_buffer_listener bufferListener{
        .release = [](void*, wl_buffer* buffer) { wl_buffer_destroy(buffer); },
    };
    wl_buffer_add_listener(buffer, &bufferListener, nullptr);
    return buffer;
}

void LayerShellPopup::Connection::release(void* data, wl_buffer*)
{
    // The compositor is done with it: each image has a buffer of its own.
    auto* buffer = static_cast<Buffer*>(data);
    wl_buffer_destroy(buffer->buffer);
    munmap(buffer->data, buffer->size);
    delete buffer;
}

bool LayerShellPopup::Connection::show(const QImage& image)
{
    m_image = image;
    m_configured = false;
    m_surface = wl_compositor_create_surface(m_compositor);
    m_layerSurface = zwlr_layer_shell_v1_get_layer_surface(m_layerShell, m_surface, nullptr,
                                                           ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "snipperhold-popup");
    static constexpr zwlr_layer_surface_v1_listener layerListener{
        .configure = [](void* data, zwlr_layer_surface_v1*, std::uint32_t serial, std::uint32_t width,
                        std::uint32_t height) { static_cast<Connection*>(data)->configured(serial, width, height); },
        .closed =
            [](void* data, zwlr_layer_surface_v1*) {
                if (auto* c = static_cast<Connection*>(data); c->closed)
                    c->closed();
            },
    };
    zwlr_layer_surface_v1_add_listener(m_layerSurface, &layerListener, this);
    // Anchored to all four edges with no size of its own: the whole output,
    // panels included.
    zwlr_layer_surface_v1_set_anchor(m_layerSurface,
                                     ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM
                                         | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    zwlr_layer_surface_v1_set_size(m_layerSurface, 0, 0);
    zwlr_layer_surface_v1_set_exclusive_zone(m_layerSurface, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(m_layerSurface, 1 /* exclusive */);
    m_menuSurface = wl_compositor_create_surface(m_compositor);
    m_menuSubsurface = wl_subcompositor_get_subsurface(m_subcompositor, m_menuSurface, m_surface);
    wl_subsurface_set_desync(m_menuSubsurface);
    wl_surface_commit(m_surface);
    flush();
    // The first configure comes in answer to that commit.
    return wl_display_roundtrip(m_display) >= 0 && m_configured;
}

void LayerShellPopup::Connection::configured(std::uint32_t serial, std::uint32_t width, std::uint32_t height)
{
    zwlr_layer_surface_v1_ack_configure(m_layerSurface, serial);
    const QSize size{int(width), int(height)};
    if (m_configured && size == m_outputSize) {
        wl_surface_commit(m_surface);
        return;
    }
    m_configured = true;
    m_outputSize = size;
    // Transparent: what is below shows through, and the clicks on it come here.
    if (wl_buffer* buffer = clearBuffer(size)) {
        wl_surface_attach(m_surface, buffer, 0, 0);
        wl_surface_damage(m_surface, 0, 0, size.width(), size.height());
    }
    update(m_image);
    wl_surface_commit(m_surface);
    flush();
}

void LayerShellPopup::Connection::update(const QImage& image)
{
    m_image = image;
    if (!m_menuSurface || !m_configured)
        return;
    // The image is drawn at the outputs' scale (its device pixel ratio); on
    // an output too small for the menu, at any scale, it is shrunk to fit.
    const int scale = std::max(1, int(image.devicePixelRatio()));
    const OverlayFit fit = overlayFit(image.size() / scale, m_outputSize);
    m_shrunk = fit.shrunk;
    const QSize size = fit.shown;
    m_shownSize = size;
    // The buffer's size is a multiple of its scale: whole units.
    const QImage shown =
        size * scale == image.size() ? image : image.scaled(size * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // At the output's centre.
    wl_subsurface_set_position(m_menuSubsurface, (m_outputSize.width() - size.width()) / 2,
                               (m_outputSize.height() - size.height()) / 2);
    if (wl_buffer* buffer = bufferOf(shown)) {
        wl_surface_set_buffer_scale(m_menuSurface, scale);
        wl_surface_attach(m_menuSurface, buffer, 0, 0);
        wl_surface_damage(m_menuSurface, 0, 0, size.width(), size.height());
        wl_surface_commit(m_menuSurface);
    }
    // A subsurface's position takes effect with its parent's next commit.
    wl_surface_commit(m_surface);
    flush();
}

QRect LayerShellPopup::Connection::onSurface(QRect inMenu) const
{
    const QPoint menuAt((m_outputSize.width() - m_shownSize.width()) / 2,
                        (m_outputSize.height() - m_shownSize.height()) / 2);
    return QRect(menuAt + inMenu.topLeft() * m_shrunk, inMenu.size() * m_shrunk);
}

void LayerShellPopup::Connection::hide()
{
    if (m_textInput)
        m_textInput->surfaceGone();
    if (m_menuSubsurface)
        wl_subsurface_destroy(m_menuSubsurface);
    if (m_menuSurface)
        wl_surface_destroy(m_menuSurface);
    m_menuSubsurface = nullptr;
    m_menuSurface = nullptr;
    m_pointerSurface = nullptr;
    if (m_layerSurface)
        zwlr_layer_surface_v1_destroy(m_layerSurface);
    if (m_surface)
        wl_surface_destroy(m_surface);
    m_layerSurface = nullptr;
    m_surface = nullptr;
    m_configured = false;
    flush();
}

std::unique_ptr<LayerShellPopup> LayerShellPopup::create(const QByteArray& socket)
{
    if (socket.isEmpty() && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return nullptr;
    std::unique_ptr<Connection> connection = Connection::open(socket);
    if (!connection)
        return nullptr;
    std::unique_ptr<LayerShellPopup> popup(new LayerShellPopup);
    popup->m_connection = std::move(connection);
    return popup;
}

LayerShellPopup::~LayerShellPopup() = default;

QImage LayerShellPopup::drawn(QWidget& widget) const
{
    const int scale = m_connection->scale();
    QImage image(widget.size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

void LayerShellPopup::showAndRun(const QImage& image, QSize size, QEventLoop& loop)
{
    if (m_connection->show(image)) {
        // Test contract: "overlay shown, QSize(w, h)" (what is shown, in its
        // own units) and "at scale s, shown w x h".
        qCDebug(lcLayerShellPopup).nospace() << "overlay shown, " << size << " at scale " << m_connection->scale()
                                             << ", shown " << m_connection->shownSize().width() << " x "
                                             << m_connection->shownSize().height();
        loop.exec();
    } else {
        qCWarning(lcLayerShellPopup) << "the compositor did not show the overlay";
    }
    m_connection->hide();
    m_connection->keyPressed = {};
    m_connection->pointerMoved = {};
    m_connection->leftButton = {};
    m_connection->clickedOutside = {};
    m_connection->closed = {};
}

QAction* LayerShellPopup::exec(QMenu* menu, QPoint)
{
    m_showing = true;
    emit menu->aboutToShow();
    menu->ensurePolished();
    // Its whole size: adjustSize() would cut a window to two thirds of the
    // screen, and a menu laid out for a short screen is taller than that.
    menu->resize(menu->sizeHint());
    // What the menu looks like now, as its own paint draws it.
    auto draw = [this, menu] { return drawn(*menu); };
    menu->setActiveAction(nullptr);

    QAction* chosen = nullptr;
    QEventLoop loop;
    const QMetaObject::Connection choice = QObject::connect(menu, &QMenu::triggered, &loop, [&](QAction* action) {
        chosen = action;
        loop.quit();
    });
    m_connection->keyPressed = [&](xkb_keysym_t sym, const QString& text) {
        if (sym == XKB_KEY_Escape) {
            loop.quit();
            return;
        }
        // The menu chooses, moves its highlight or ignores the key, as it
        // does when it is shown on screen.
        if (const std::optional<int> key = qtKey(sym, text)) {
            QKeyEvent event(QEvent::KeyPress, *key, Qt::NoModifier, text);
            QCoreApplication::sendEvent(menu, &event);
            if (!chosen)
                m_connection->update(draw());
        }
    };
    // The mouse as on the menu on screen: hovering moves the highlight, a
    // click chooses.
    QPointF pointer;
    m_connection->pointerMoved = [&](QPointF at) {
        pointer = at;
        QMouseEvent event(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(menu, &event);
        if (!chosen)
            m_connection->update(draw());
    };
    m_connection->leftButton = [&](bool pressed) {
        QMouseEvent event(pressed ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, pointer, pointer,
                          Qt::LeftButton, pressed ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(menu, &event);
    };
    // A click elsewhere closes it without a choice, as it closes a menu.
    m_connection->clickedOutside = [&] {
        qCDebug(lcLayerShellPopup) << "a click outside the menu";
        loop.quit();
    };
    m_connection->closed = [&] { loop.quit(); };

    showAndRun(draw(), menu->size(), loop);
    QObject::disconnect(choice);
    m_showing = false;
    emit menu->aboutToHide();
    qCDebug(lcLayerShellPopup) << "overlay closed," << (chosen ? "chosen:" : "no choice") << (chosen ? chosen->text() : QString());
    return chosen;
}

void LayerShellPopup::present(QWidget& content, QEventLoop& loop)
{
    m_showing = true;
    m_content = &content;
    content.ensurePolished();
    if (QLayout* layout = content.layout())
        layout->activate();
    // The compositor's input method types into the field: its conversions
    // shown in progress, its text committed.
    OverlayTextInput* textInput = m_connection->textInput();
    if (textInput) {
        textInput->changed = [&](const TextInputChange& change) {
            QWidget* field = textField(content);
            if (!field)
                return;
            const QString text = field->inputMethodQuery(Qt::ImSurroundingText).toString();
            const int cursor = field->inputMethodQuery(Qt::ImCursorPosition).toInt();
            const std::unique_ptr<QInputMethodEvent> event = change.toEvent(text.left(cursor), text.mid(cursor));
            QCoreApplication::sendEvent(field, event.get());
            redraw();
        };
        textInput->setWanted(textField(content) != nullptr);
    }
    m_connection->keyPressed = [&](xkb_keysym_t sym, const QString& text) {
        const std::optional<int> key = qtKey(sym, text);
        if (!key)
            return;
        QWidget* focused = content.focusWidget() ? content.focusWidget() : &content;
        QKeyEvent event(QEvent::KeyPress, *key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(focused, &event);
        redraw();
    };
    // A click goes to the child under the pointer, in its own coordinates.
    QPointF pointer;
    m_connection->pointerMoved = [&](QPointF at) { pointer = at; };
    m_connection->leftButton = [&](bool pressed) {
        QWidget* target = content.childAt(pointer.toPoint());
        if (!target)
            target = &content;
        const QPointF local = target->mapFrom(&content, pointer);
        QMouseEvent event(pressed ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, local, local,
                          Qt::LeftButton, pressed ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
        redraw();
    };
    m_connection->clickedOutside = [&] {
        qCDebug(lcLayerShellPopup) << "a click outside the overlay";
        loop.quit();
    };
    m_connection->closed = [&] { loop.quit(); };

    showAndRun(drawnContent(), content.size(), loop);
    if (textInput)
        textInput->changed = {};
    m_content = nullptr;
    m_showing = false;
    qCDebug(lcLayerShellPopup) << "overlay closed";
}

QImage LayerShellPopup::drawnContent() const
{
    QImage image = drawn(*m_content);
    const std::optional<QRect> cursor = textCursor(*m_content);
    if (!cursor)
        return image;
    // The field never has the real focus (the overlay is not a window of
    // Qt's), so its own paint draws no text cursor: it is drawn here.
    QPainter painter(&image);
    painter.fillRect(QRect(cursor->center().x(), cursor->top(), 1, cursor->height()),
                     m_content->palette().color(QPalette::Text));
    return image;
}

void LayerShellPopup::redraw()
{
    if (!m_showing || !m_content)
        return;
    m_connection->update(drawnContent());
    // Where the menu now is on the output, the input method's candidates go
    // beside the field's cursor.
    OverlayTextInput* textInput = m_connection->textInput();
    if (const std::optional<QRect> cursor = textCursor(*m_content); textInput && cursor)
        textInput->setCursorRectangle(m_connection->onSurface(*cursor));
}
