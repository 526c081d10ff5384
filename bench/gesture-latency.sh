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
[ -x "$build/snipperhold" ] && [ -x "$build/bench/gesture_latency" ] ||
  { echo "gesture-latency: build snipperhold and gesture_latency in $build first" >&2; exit 2; }
# shellcheck source=bench/x-session.sh
. "$(dirname "$0")/x-session.sh"
start_session
export QT_LOGGING_RULES='snipperhold.shell.debug=true'
start_program "$build/snipperhold"

echo "== latency, 50 presses at 80 / 40 / 80 ms"
"$build/bench/gesture_latency" 50 80 40 80 | tail -n 1
# Ctrl held / pause before Shift / Shift held, in ms.
for pace in "10 10 10" "80 40 80" "100 50 80" "120 60 100" "120 80 100" "150 80 120" "250 50 100" \
            "400 90 100" "100 150 100" "100 300 100"; do
  # shellcheck disable=SC2086
  "$build/bench/gesture_latency" "$trials" $pace | tail -n 1
done
