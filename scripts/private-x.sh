# Sourced by the shell scripts that need a private X server of their own (the
# benchmarks' session, the package checks, the screenshots): Xvfb on a free
# display, and a tray host on it. They start the processes; the caller ends
# them, by the ids they leave, however the script ends.
#   private_x_server [LOG [SIZE]]
#       Xvfb on a free display (SIZE: 1280x800 unless given), its output in
#       LOG; waits until it answers, exports DISPLAY and sets private_x_pid.
#       Returns 1 when no server could be started.
#   private_x_tray [LOG]
#       trayer at the top right of $DISPLAY; waits until its panel is shown
#       and sets private_tray_pid. Returns 1 when it did not come up.
#   private_x_work
#       makes a work folder, $work, and a list for the ids of what the script
#       starts, $pids; when the script exits, ends them and removes $work.

private_x_work() {
  work=$(mktemp -d)
  pids=()
  trap private_x_clean_up EXIT
}

private_x_clean_up() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}

# Runs a command until it succeeds, for at most $1 seconds.
private_x_until() {
  local limit=$1
  shift
  local end=$((SECONDS + limit))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}

private_x_server() {
  local log=${1:-/dev/null} size=${2:-1280x800} n tries
  private_x_pid=""
  # From a random start, so that scripts run side by side seldom race for a number.
  n=$((150 + RANDOM % 300))
  for tries in $(seq 30); do
    n=$((n + 1))
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp -noreset >"$log" 2>&1 &
    private_x_pid=$!
    if private_x_until 10 private_x_answers "$n"; then
      export DISPLAY=":$n"
      return 0
    fi
    kill "$private_x_pid" 2>/dev/null || true
    wait "$private_x_pid" 2>/dev/null || true
    private_x_pid=""
  done
  return 1
}

private_x_answers() { kill -0 "$private_x_pid" 2>/dev/null && xdpyinfo -display ":$1" >/dev/null 2>&1; }

private_x_tray() {
  local log=${1:-/dev/null}
  trayer --edge top --align right --widthtype request --height 24 --SetDockType true >/dev/null 2>"$log" &
  private_tray_pid=$!
  private_x_until 10 private_x_tray_shown
}

private_x_tray_shown() { xwininfo -name panel 2>/dev/null | grep -q IsViewable; }
