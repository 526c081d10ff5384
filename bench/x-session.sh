# Sourced by the measurement scripts beside it: a private Xvfb on a free
# display with a tray host (trayer), a work folder, and Snipperhold started
# there with its main window shown. Everything started is ended, by process
# id, when the script exits.
#   start_session            Xvfb and trayer; exports DISPLAY
#   start_program BINARY [LINE...]
#                            the program, with the LINEs as Snipperhold.ini
#                            (default: Minimize=false, its window shown), its
#                            log in $work/log; waits for its start
# The program gets the script's environment: export its logging rules first.
for tool in Xvfb trayer xdpyinfo; do
  command -v "$tool" >/dev/null || { echo "$(basename "$0"): $tool is not installed" >&2; exit 2; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

start_session() {
  local n display=
  for n in $(seq 150 250); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=:$n; break; fi
  done
  [ -n "$display" ] || { echo "$(basename "$0"): no free display" >&2; exit 2; }
  Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp 2>/dev/null & pids+=($!)
  export DISPLAY=$display
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  trayer --edge top --align right --widthtype request --height 24 --SetDockType true >/dev/null 2>&1 & pids+=($!)
  sleep 0.5
}

start_program() {
  local program=$1
  shift
  [ $# -gt 0 ] || set -- Minimize=false
  mkdir -p "$work/config/snipperhold"
  printf '%s\r\n' "$@" > "$work/config/snipperhold/Snipperhold.ini"
  (cd "$work" && XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" QT_QPA_PLATFORM=xcb exec "$program" 2>"$work/log") & pids+=($!)
  for _ in $(seq 100); do grep -q "first tick" "$work/log" 2>/dev/null && break; sleep 0.1; done
  grep -q "first tick" "$work/log" || { echo "$(basename "$0"): the program did not start" >&2; cat "$work/log" >&2; exit 1; }
}
