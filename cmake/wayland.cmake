# The Wayland part of the Linux build: libwayland-client, xkbcommon (the test
# key injector's keymap) and the client code that wayland-scanner generates
# from the protocol descriptions: xdg-shell from wayland-protocols, the
# wlroots ones from Debian's wlroots source package
# (fetched once by the set-up step, scripts/install-deps.sh; configuring only
# looks for them), and ext-data-control-v1
# from the description kept in src/platform/wayland/protocols.
# wayland-scanner's glue code is C.
enable_language(C)
find_package(PkgConfig REQUIRED)
pkg_check_modules(WAYLAND_CLIENT IMPORTED_TARGET wayland-client)
pkg_check_modules(XKBCOMMON IMPORTED_TARGET xkbcommon)
pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
pkg_get_variable(WAYLAND_SCANNER wayland-scanner wayland_scanner)
if(NOT WAYLAND_CLIENT_FOUND OR NOT XKBCOMMON_FOUND OR NOT WAYLAND_PROTOCOLS_DIR OR NOT WAYLAND_SCANNER)
  message(FATAL_ERROR "The Wayland part needs libwayland-dev, wayland-protocols and libxkbcommon-dev "
                      "(scripts/install-deps.sh installs them)")
endif()

execute_process(COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/wlroots-protocols.sh find
                OUTPUT_VARIABLE WLROOTS_PROTOCOLS_DIR OUTPUT_STRIP_TRAILING_WHITESPACE
                ERROR_QUIET RESULT_VARIABLE _wlroots_found)
if(NOT _wlroots_found EQUAL 0)
  message(FATAL_ERROR "The wlroots protocol descriptions are missing: `bash scripts/install-deps.sh` fetches them")
endif()

# Generates the client header and glue code of protocol `xml` into the build
# folder and adds them to `target`.
function(snipperhold_wayland_protocol target xml)
  get_filename_component(_name ${xml} NAME_WE)
  set(_out ${CMAKE_CURRENT_BINARY_DIR}/wayland-protocols)
  file(MAKE_DIRECTORY ${_out})
  add_custom_command(
    OUTPUT ${_out}/${_name}-client-protocol.h ${_out}/${_name}-protocol.c
    COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${_out}/${_name}-client-protocol.h
    COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${_out}/${_name}-protocol.c
    DEPENDS ${xml}
    VERBATIM)
  target_sources(${target} PRIVATE ${_out}/${_name}-client-protocol.h ${_out}/${_name}-protocol.c)
  target_include_directories(${target} PRIVATE ${_out})
endfunction()
