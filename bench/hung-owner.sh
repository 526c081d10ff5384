#!/usr/bin/env bash
# What a clipboard owner that never answers does to Snipperhold, measured on a
# private Xvfb with a tray host: the silent owner takes the clipboard, an
# ordinary copy (xclip) follows 0.2 s later, and the gesture is timed while
# the silent owner is still being waited for. Then a 10 MB text sent in INCR
# pieces. Prints:
#   (a) the longest event-loop block in the 10 s after the silent owner came;
#   (b) the time from the ordinary copy to its entry in the history;
#   (c) the gesture's Shift press to popup, during and after that time;
#   (d) the 10 MB copy: from the owner taking the clipboard to its entry,
#       and the longest event-loop block meanwhile.
#   bench/hung-owner.sh [build folder, default build] [program, default <build>/snipperhold]
set -euo pipefail
build=$(readlink -f "${1:-build}")
program=$(readlink -f "${2:-$build/snipperhold}")
owner=$build/tests/platform/clipboardowner
latency=$build/bench/gesture_latency
command -v xclip >/dev/null || { echo "hung-owner: xclip is not installed" >&2; exit 2; }
for binary in "$program" "$owner" "$latency"; do
  [ -x "$binary" ] || { echo "hung-owner: $binary is not built" >&2; exit 2; }
done
# shellcheck source=bench/x-session.sh
. "$(dirname "$0")/x-session.sh"
# Times as seconds of the day, UTC: the program's log uses the same clock.
now() { date -u +%H:%M:%S.%N | awk -F: '{ printf "%.3f", $1 * 3600 + $2 * 60 + $3 }'; }
# The time (seconds of the day) of the first log line after line $1 that
# matches $2.
log_time() {
  tail -n +"$(( $1 + 1 ))" "$work/log" | grep -m1 -E "$2" | awk '{ split($1, t, ":"); printf "%.3f", t[1] * 3600 + t[2] * 60 + t[3] }'
}
# The line number of that line.
log_line() { tail -n +"$(( $1 + 1 ))" "$work/log" | grep -n -m1 -E "$2" | cut -d: -f1 | awk -v f="$1" '{ print $1 + f }'; }
# The longest "event loop blocked" figure after line $1, up to line $2 (0 when none).
longest_block() {
  sed -n "$(( $1 + 1 )),${2:-\$}p" "$work/log" | grep -oE 'event loop blocked [0-9]+' | awk '{ if ($4 > m) m = $4 } END { print m + 0 }'
}
ms() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%d", (b - a) * 1000 }'; }

start_session
export QT_LOGGING_RULES='snipperhold.*.debug=true' TZ=UTC QT_MESSAGE_PATTERN='%{time HH:mm:ss.zzz} %{category} %{message}'
start_program "$program"

echo "== gesture with no hung owner"
"$latency" 10 80 40 80 | tail -n 1

from=$(wc -l < "$work/log")
"$owner" silent > "$work/owner.out" 2>/dev/null & pids+=($!)
for _ in $(seq 100); do grep -q owner "$work/owner.out" && break; sleep 0.05; done
hung_at=$(now)
sleep 0.2
copy_at=$(now)
printf 'after the hung owner' | xclip -selection clipboard -i
echo "== gesture while the hung owner is waited for"
"$latency" 5 80 40 80 | tail -n 1
sleep "$(awk -v a="$hung_at" -v b="$(now)" 'BEGIN { r = 10 - (b - a); print (r > 0 ? r : 0) }')"
captured=$(log_time "$from" 'captured 20 characters' || true)
echo "(a) longest event-loop block in the 10 s after the hung owner came: $(longest_block "$from") ms"
if [ -n "$captured" ]; then
  echo "(b) ordinary copy 0.2 s after the hung owner, to its entry: $(ms "$copy_at" "$captured") ms"
else
  echo "(b) ordinary copy 0.2 s after the hung owner: not recorded within 10 s"
fi

from=$(wc -l < "$work/log")
big_at=$(now)
"$owner" incr 10000000 > "$work/big.out" 2>/dev/null & pids+=($!)
for _ in $(seq 600); do [ -n "$(log_time "$from" 'captured [0-9]+ characters')" ] && break; sleep 0.1; done
sleep 1
captured=$(log_time "$from" 'captured [0-9]+ characters' || true)
read_at=$(log_time "$from" 'read: text' || true)
if [ -n "$captured" ]; then
  count=$(tail -n +"$(( from + 1 ))" "$work/log" | grep -m1 -oE 'captured [0-9]+' | cut -d' ' -f2)
  echo "(d) 10,000,000-byte copy in INCR pieces: read whole after $(ms "$big_at" "${read_at:-$captured}") ms;" \
       "entry of $count characters (the pane holds 10,000,000 positions in all) after $(ms "$big_at" "$captured") ms"
  echo "    longest event-loop block until it was read: $(longest_block "$from" "$(log_line "$from" 'read: text|captured [0-9]+')") ms;" \
       "then, the pane taking the 10 MB line: $(longest_block "$(log_line "$from" 'read: text|captured [0-9]+')") ms"
else
  echo "(d) 10 MB copy in INCR pieces: not recorded within 60 s"
fi
