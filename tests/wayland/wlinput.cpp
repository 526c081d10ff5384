// A virtual keyboard and pointer for the end-to-end tests on a Wayland
// compositor: it presses keys the way a keyboard does, lone modifiers
// included, through zwp_virtual_keyboard_v1, and moves and clicks through
// zwlr_virtual_pointer_v1 (wlroots' compositors); KWin has neither and takes
// both through org_kde_kwin_fake_input instead (for a program whose desktop
// file lists that interface). One keyboard stays for the helper's life (the
// compositor's XWayland rebuilds its keymap for every new keyboard). Reads
// one command a line on standard input and says "done" after each, once the
// compositor has handled it; "ready" once the devices are set up:
//   press NAME | release NAME   NAME: ctrl, shift (the left keys), rctrl,
//                               rshift, esc, enter, space, up, down, a letter a-z,
//                               a digit 0-9, or mouse (the left button)
//   move X,Y                    the pointer to that point of the output
//                               (1280 x 800)
//   wait MS
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include <sys/mman.h>
#include <unistd.h>

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include "fake-input-client-protocol.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

wl_seat* seat;
zwp_virtual_keyboard_manager_v1* manager;
zwlr_virtual_pointer_manager_v1* pointerManager;
org_kde_kwin_fake_input* fakeInput;
constexpr std::uint32_t outputWidth = 1280, outputHeight = 800;
constexpr std::uint32_t leftButton = 0x110; // BTN_LEFT

// Linux input event codes (linux/input-event-codes.h); the keymap's codes are 8 higher.
const std::map<std::string, unsigned> codes = {
    {"esc", 1}, {"1", 2}, {"2", 3}, {"3", 4}, {"4", 5}, {"5", 6}, {"6", 7}, {"7", 8}, {"8", 9}, {"9", 10},
    {"0", 11}, {"q", 16}, {"w", 17}, {"e", 18}, {"r", 19}, {"t", 20}, {"y", 21}, {"u", 22}, {"i", 23},
    {"o", 24}, {"p", 25}, {"enter", 28}, {"ctrl", 29}, {"a", 30}, {"s", 31}, {"d", 32}, {"f", 33},
    {"g", 34}, {"h", 35}, {"j", 36}, {"k", 37}, {"l", 38}, {"shift", 42}, {"z", 44}, {"x", 45},
    {"c", 46}, {"v", 47}, {"b", 48}, {"n", 49}, {"m", 50}, {"rshift", 54}, {"space", 57}, {"rctrl", 97}, {"up", 103},
    {"down", 108}};

std::uint32_t nowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::uint32_t(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

void registryGlobal(void*, wl_registry* registry, std::uint32_t name, const char* interface,
                    std::uint32_t version)
{
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !seat)
        seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
        manager = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        pointerManager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    else if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        fakeInput = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
}

void registryRemove(void*, wl_registry*, std::uint32_t) {}

// The keyboard and the pointer, through whichever protocol the compositor offers.
class Devices {
public:
    virtual ~Devices() = default;
    virtual void key(unsigned code, bool press) = 0;
    virtual void button(bool press) = 0;
    virtual void move(std::uint32_t x, std::uint32_t y) = 0;
};

class WlrootsDevices : public Devices {
public:
    WlrootsDevices()
    {
        // The default layout (us), as a real keyboard brings its own.
        xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        xkb_rule_names names{};
        xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
        m_state = xkb_state_new(keymap);
        char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
        const size_t size = std::strlen(text) + 1;
        const int fd = memfd_create("wlinput-keymap", MFD_CLOEXEC);
        if (fd < 0 || write(fd, text, size) != ssize_t(size)) {
            std::fprintf(stderr, "wlinput: cannot pass the keymap\n");
            std::exit(1);
        }
        m_keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager, seat);
        zwp_virtual_keyboard_v1_keymap(m_keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, std::uint32_t(size));
        m_pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(pointerManager, seat);
    }
    ~WlrootsDevices() override
    {
        zwlr_virtual_pointer_v1_destroy(m_pointer);
        zwp_virtual_keyboard_v1_destroy(m_keyboard);
    }
    void key(unsigned code, bool press) override
    {
        zwp_virtual_keyboard_v1_key(m_keyboard, nowMs(), code,
                                    press ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
        // The compositor takes the modifier state as the keyboard says it.
        xkb_state_update_key(m_state, code + 8, press ? XKB_KEY_DOWN : XKB_KEY_UP);
        zwp_virtual_keyboard_v1_modifiers(m_keyboard, xkb_state_serialize_mods(m_state, XKB_STATE_MODS_DEPRESSED),
                                          xkb_state_serialize_mods(m_state, XKB_STATE_MODS_LATCHED),
                                          xkb_state_serialize_mods(m_state, XKB_STATE_MODS_LOCKED),
                                          xkb_state_serialize_layout(m_state, XKB_STATE_LAYOUT_EFFECTIVE));
    }
    void button(bool press) override
    {
        zwlr_virtual_pointer_v1_button(m_pointer, nowMs(), leftButton,
                                       press ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
        zwlr_virtual_pointer_v1_frame(m_pointer);
    }
    void move(std::uint32_t x, std::uint32_t y) override
    {
        zwlr_virtual_pointer_v1_motion_absolute(m_pointer, nowMs(), x, y, outputWidth, outputHeight);
        zwlr_virtual_pointer_v1_frame(m_pointer);
    }

private:
    xkb_state* m_state;
    zwp_virtual_keyboard_v1* m_keyboard;
    zwlr_virtual_pointer_v1* m_pointer;
};

// KWin keeps the modifier state of its fake device itself.
class KwinDevices : public Devices {
public:
    KwinDevices() { org_kde_kwin_fake_input_authenticate(fakeInput, "wlinput", "the tests' keyboard and pointer"); }
    ~KwinDevices() override { org_kde_kwin_fake_input_destroy(fakeInput); }
    void key(unsigned code, bool press) override
    {
        org_kde_kwin_fake_input_keyboard_key(fakeInput, code,
                                             press ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
    }
    void button(bool press) override
    {
        org_kde_kwin_fake_input_button(fakeInput, leftButton,
                                       press ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    }
    void move(std::uint32_t x, std::uint32_t y) override
    {
        org_kde_kwin_fake_input_pointer_motion_absolute(fakeInput, wl_fixed_from_int(int(x)), wl_fixed_from_int(int(y)));
    }
};

} // namespace

int main()
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "wlinput: no Wayland display\n");
        return 1;
    }
    const wl_registry_listener listener{registryGlobal, registryRemove};
    wl_registry_add_listener(wl_display_get_registry(display), &listener, nullptr);
    wl_display_roundtrip(display);
    std::unique_ptr<Devices> devices;
    if (seat && manager && pointerManager)
        devices = std::make_unique<WlrootsDevices>();
    else if (fakeInput)
        devices = std::make_unique<KwinDevices>();
    else {
        std::fprintf(stderr, "wlinput: the compositor offers no virtual keyboard or pointer\n");
        return 1;
    }
    wl_display_roundtrip(display);
    std::printf("ready\n");
    std::fflush(stdout);

    std::string verb, argument;
    while (std::cin >> verb >> argument) {
        if (verb == "wait") {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(argument)));
        } else if (verb == "move") {
            const std::size_t comma = argument.find(',');
            devices->move(std::uint32_t(std::stoul(argument.substr(0, comma))),
                          std::uint32_t(std::stoul(argument.substr(comma + 1))));
        } else if ((verb == "press" || verb == "release") && argument == "mouse") {
            devices->button(verb == "press");
        } else if (verb == "press" || verb == "release") {
            const auto code = codes.find(argument);
            if (code == codes.end()) {
                std::fprintf(stderr, "wlinput: unknown key %s\n", argument.c_str());
                return 2;
            }
            devices->key(code->second, verb == "press");
        } else {
            std::fprintf(stderr, "wlinput: unknown command %s\n", verb.c_str());
            return 2;
        }
        if (wl_display_roundtrip(display) < 0)
            return 1;
        std::printf("done\n");
        std::fflush(stdout);
    }
    devices.reset();
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
