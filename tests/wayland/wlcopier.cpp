// A Wayland clipboard source for the tests, made with data control (the
// wlroots protocol): it offers each TYPE=VALUE of its arguments (split at
// the last "="), answers
// every read of one of them with its value, says "owner" on standard output
// once the clipboard is its, and "lost" when another copy takes it.
// `wlcopier --silent TYPE=VALUE ...` offers the types and never sends a byte
// (a hung program). Runs until it is killed.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include <unistd.h>

#include <wayland-client.h>

#include "wlr-data-control-unstable-v1-client-protocol.h"

namespace {

wl_seat* seat;
zwlr_data_control_manager_v1* manager;
std::map<std::string, std::string> values;
bool silent = false;

void global(void*, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t)
{
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !seat)
        seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0)
        manager = static_cast<zwlr_data_control_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 1));
}
void globalRemove(void*, wl_registry*, std::uint32_t) {}

void send(void*, zwlr_data_control_source_v1*, const char* type, int32_t fd)
{
    if (silent)
        return; // the descriptor stays open: the reader waits for ever
    const std::string& value = values[type];
    (void)!write(fd, value.data(), value.size());
    close(fd);
}

void cancelled(void*, zwlr_data_control_source_v1*)
{
    std::printf("lost\n");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--silent") {
            silent = true;
            continue;
        }
        const std::size_t equals = argument.rfind('=');
        values[argument.substr(0, equals)] = equals == std::string::npos ? "" : argument.substr(equals + 1);
    }
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return 1;
    const wl_registry_listener registryListener{global, globalRemove};
    wl_registry_add_listener(wl_display_get_registry(display), &registryListener, nullptr);
    wl_display_roundtrip(display);
    if (!seat || !manager) {
        std::fprintf(stderr, "wlcopier: no data control\n");
        return 1;
    }
    zwlr_data_control_device_v1* device = zwlr_data_control_manager_v1_get_data_device(manager, seat);
    zwlr_data_control_source_v1* source = zwlr_data_control_manager_v1_create_data_source(manager);
    const zwlr_data_control_source_v1_listener sourceListener{send, cancelled};
    zwlr_data_control_source_v1_add_listener(source, &sourceListener, nullptr);
    for (const auto& [type, value] : values)
        zwlr_data_control_source_v1_offer(source, type.c_str());
    zwlr_data_control_device_v1_set_selection(device, source);
    wl_display_roundtrip(display);
    std::printf("owner\n");
    std::fflush(stdout);
    while (wl_display_dispatch(display) >= 0) {
    }
    return 0;
}
