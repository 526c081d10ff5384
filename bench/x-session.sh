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
for tool in Xvfb trayer xdpyinfo xwininfo; do
  command -v "$tool" >/dev/null || { echo "$(basename "$0"): $tool is not installed" >&2; exit 2; }
done
# shellcheck source=scripts/private-x.sh
. "$(dirname "${BASH_SOURCE[0]}")/../scripts/private-x.sh"

private_x_work

start_session() {
  private_x_server || { echo "$(basename "$0"): no private X server could be started" >&2; exit 2; }
  pids+=("$private_x_pid")
  private_x_tray || { pids+=("$private_tray_pid"); echo "$(basename "$0"): the tray host did not come up" >&2; exit 2; }
  pids+=("$private_tray_pid")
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
