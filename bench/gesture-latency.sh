#!/usr/bin/env bash
# Times the Ctrl-then-Shift gesture as a user meets it: Snipperhold on a
# private Xvfb with a tray host (trayer), its main window shown, and the keys
# pressed apart by XTest at the paces hands were seen to use. For each pace:
# how many presses opened the popup, and from the Shift press to the popup
# mapped, the median and worst, by the X server's clock.
#   bench/gesture-latency.sh [build folder, default build] [trials per pace, default 12]
# The first pace also runs 50 times for the latency figures.
set -euo pipefail
build=$(readlink -f "${1:-build}")
trials=${2:-12}
for tool in Xvfb trayer; do
  command -v "$tool" >/dev/null || { echo "gesture-latency: $tool is not installed" >&2; exit 2; }
done
[ -x "$build/snipperhold" ] && [ -x "$build/bench/gesture_latency" ] ||
  { echo "gesture-latency: build snipperhold and gesture_latency in $build first" >&2; exit 2; }

display=
for n in $(seq 150 250); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=:$n; break; fi
done
[ -n "$display" ] || { echo "gesture-latency: no free display" >&2; exit 2; }
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp 2>/dev/null & pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
trayer --edge top --align right --widthtype request --height 24 --SetDockType true >/dev/null 2>&1 & pids+=($!)
sleep 0.5

printf 'Minimize=false\r\n' > "$work/Snipperhold.ini"
(cd "$work" && XDG_DATA_HOME="$work/data" QT_QPA_PLATFORM=xcb \
   QT_LOGGING_RULES='snipperhold.shell.debug=true' exec "$build/snipperhold" 2>"$work/log") & pids+=($!)
for _ in $(seq 100); do grep -q "first tick" "$work/log" 2>/dev/null && break; sleep 0.1; done
grep -q "first tick" "$work/log" || { echo "gesture-latency: the program did not start" >&2; cat "$work/log" >&2; exit 1; }

echo "== latency, 50 presses at 80 / 40 / 80 ms"
"$build/bench/gesture_latency" 50 80 40 80 | tail -n 1
# Ctrl held / pause before Shift / Shift held, in ms.
for pace in "10 10 10" "80 40 80" "100 50 80" "120 60 100" "120 80 100" "150 80 120" "250 50 100" \
            "400 90 100" "100 150 100" "100 300 100"; do
  # shellcheck disable=SC2086
  "$build/bench/gesture_latency" "$trials" $pace | tail -n 1
done
