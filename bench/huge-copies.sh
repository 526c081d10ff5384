#!/usr/bin/env bash
# What multi-megabyte copies cost, as a user meets them: Snipperhold on a
# private Xvfb with a tray host, its main window shown and its history kept,
# and texts put on the clipboard by xclip as another application would.
# Prints a table:
#   resident memory of all the program's processes (from /proc) at start and
#   after 1, 3 and 10 one-line copies of 5 MB;
#   the longest event-loop block (its watch notes blocks over 50 ms) while a
#   copy is captured and written to the kept history, while entry 0 is
#   recalled from the popup, found with the find bar and scrolled through in
#   the main window, for a 10 MB text on one line and one of many short lines;
#   the gesture (Shift press to popup mapped) while the 10 MB line is captured.
# Then the same memory figures for CopyQ on its own Xvfb, as a user runs it,
# when it is installed.
#   bench/huge-copies.sh [build folder, default build]
# SCREENSHOT=file.png keeps a picture of the display after the scrolling.
set -euo pipefail
build=$(readlink -f "${1:-build}")
program=$build/snipperhold
latency=$build/bench/gesture_latency
for tool in xclip xdotool; do
  command -v "$tool" >/dev/null || { echo "huge-copies: $tool is not installed" >&2; exit 2; }
done
for binary in "$program" "$latency"; do
  [ -x "$binary" ] || { echo "huge-copies: $binary is not built" >&2; exit 2; }
done
# shellcheck source=bench/x-session.sh
. "$(dirname "$0")/x-session.sh"

# Resident memory in MB of process $1 and all its descendants.
tree_rss() {
  ps -e -o pid=,ppid=,rss= | awk -v root="$1" '
    { parent[$1] = $2; rss[$1] = $3 }
    END {
      for (p in rss) {
        q = p
        while (q != "" && q != root && q > 1) q = parent[q]
        if (q == root) sum += rss[p]
      }
      printf "%d", sum / 1024
    }'
}
# The longest "event loop blocked" figure after log line $1 up to line $2
# (end of log when not given); "<50" when none was noted.
longest_block() {
  local m
  m=$(sed -n "$(( $1 + 1 )),${2:-\$}p" "$work/log" | grep -oE 'event loop blocked [0-9]+' |
      awk '{ if ($4 > m) m = $4 } END { print m + 0 }')
  if [ "$m" -eq 0 ]; then echo "<50"; else echo "$m"; fi
}
lines() { wc -l < "$work/log"; }
# Waits up to $3 s for a log line after line $1 matching $2.
wait_log() {
  local from=$1 pattern=$2 seconds=${3:-60} _
  for _ in $(seq $(( seconds * 10 ))); do
    tail -n +"$(( from + 1 ))" "$work/log" | grep -E "$pattern" >/dev/null && return 0
    sleep 0.1
  done
  echo "huge-copies: no \"$pattern\" in the log after ${seconds} s; its last lines:" >&2
  tail -n 15 "$work/log" >&2
  return 1
}
# Waits until the kept history file has stayed the same size for 1 s, at
# least $1 s after now (the keeper writes 2 s after the last change).
kept_file=
wait_kept() {
  sleep "${1:-2.5}"
  local last=-1 size _
  for _ in $(seq 100); do
    size=$(stat -c %s "$kept_file" 2>/dev/null || echo 0)
    [ "$size" = "$last" ] && return 0
    last=$size
    sleep 1
  done
}
# Puts file $1 on the clipboard with an xclip that stays until another owner
# takes the clipboard.
copy_file() {
  xclip -quiet -selection clipboard -i "$1" >/dev/null 2>&1 & pids+=($!)
}
# Waits until the log has not grown for 2 s (up to a minute): the program
# has done what the last step gave it.
wait_quiet() {
  local last=-1 now _
  for _ in $(seq 30); do
    now=$(lines)
    [ "$now" = "$last" ] && return 0
    last=$now
    sleep 2
  done
}
# Closes the popup while one is open (the gesture presses may leave one).
close_popup() {
  local _ shown closed
  for _ in $(seq 20); do
    shown=$(grep -c 'popup shown' "$work/log" || true)
    closed=$(grep -cE 'popup closed|recall of entry' "$work/log" || true)
    [ "$shown" -le "$closed" ] && return 0
    xdotool key Escape
    sleep 0.5
  done
}
gesture_keys() {
  xdotool keydown ctrl sleep 0.08 keyup ctrl sleep 0.04 keydown shift sleep 0.08 keyup shift
}

# The texts: minified-script-like lines; each copy differs at its start.
chunk='function(a,b){var c=a.map(function(d){return d*b+1;});return c.join(",")};'
# (yes and tr end on a broken pipe: not a failure here.)
one_line() { # characters, first word, file
  (set +o pipefail; printf '%s ' "$2"; yes "$chunk" | tr -d '\n' | head -c "$(( $1 - ${#2} - 1 - 6 ))"; printf 'zqxend') > "$3"
}
one_line 5000000 copy01 "$work/five.txt"
# 10 MB that the pane holds whole: its capacity is 10,000,000 positions,
# the entry's delimiter line and break included.
one_line 9990000 tenline "$work/ten-line.txt"
# 240,000 lines of 40 characters; with CR LF breaks 9,840,000 positions.
(set +o pipefail; echo "tenshort"; yes "$chunk" | cut -c1-40 | head -n 239999) > "$work/ten-short.txt"
sed -i '$s/.*/zqxend and the rest of the last of many short lines/' "$work/ten-short.txt"

start_session
export QT_LOGGING_RULES='snipperhold.*.debug=true' TZ=UTC QT_MESSAGE_PATTERN='%{time HH:mm:ss.zzz} %{category} %{message}'
start_program "$program" Minimize=false KeepHistory=true
program_pid=${pids[-1]}
kept_file=$work/data/snipperhold/history.txt
sleep 1
declare -A mem block
mem[start]=$(tree_rss "$program_pid")

for n in $(seq 10); do
  sed "1s/^copy[0-9]*/copy$(printf %02d "$n")/" "$work/five.txt" > "$work/copy.txt"
  from=$(lines)
  copy_file "$work/copy.txt"
  wait_log "$from" 'captured [0-9]+ characters'
  wait_kept
  block[five]=$(longest_block "$from")
  case $n in 1|3|10) mem[$n]=$(tree_rss "$program_pid"); mem[$n.block]=${block[five]} ;; esac
done

window=$(xdotool search --pid "$program_pid" --name '^Snipperhold$' | head -n 1)

# A 10 MB text: captured (with the gesture made meanwhile), recalled from the
# popup, found (its last word), scrolled through.
measure_big() {
  local name=$1 file=$2 from
  from=$(lines)
  "$latency" 6 80 40 80 > "$work/gesture-$name.txt" & local gesture=$!
  sleep 0.3
  copy_file "$file"
  wait_log "$from" 'captured [0-9]+ characters'
  wait "$gesture" || true
  # Presses the blocked program took in late may open the popup after the
  # tool has given up on them.
  wait_quiet
  close_popup
  wait_quiet
  close_popup
  wait_kept
  block[$name.capture]=$(longest_block "$from")
  block[$name.gesture]=$(tail -n 1 "$work/gesture-$name.txt" | sed 's/^pace [^:]*: //')
  mem[$name]=$(tree_rss "$program_pid")

  from=$(lines)
  gesture_keys
  wait_log "$from" 'hotkey popup at' 30
  sleep 0.2
  xdotool key 0
  wait_log "$from" 'recall of entry 0' 10
  # The program reads its own copy back as a new entry; a read that waited
  # longer than its answer time for the blocked program finds nothing.
  wait_log "$from" 'captured [0-9]+ characters|nothing on the clipboard'
  wait_kept
  wait_quiet
  block[$name.recall]=$(longest_block "$from")
  if tail -n +"$(( from + 1 ))" "$work/log" | grep 'nothing on the clipboard' >/dev/null; then
    block[$name.recall]="${block[$name.recall]}, not read back"
  fi

  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  sleep 0.3
  from=$(lines)
  xdotool key ctrl+f
  wait_log "$from" 'find bar open' 10
  xdotool type --delay 100 zqxend
  xdotool key Return
  wait_quiet
  xdotool key Escape
  wait_quiet
  block[$name.find]=$(longest_block "$from")

  from=$(lines)
  # Through the pane as a reader does: to the end of the found line and
  # back, down a few pages, to the bottom and back to the top.
  xdotool key --delay 300 End Home Page_Down Page_Down Page_Down ctrl+End ctrl+Home
  wait_quiet
  block[$name.scroll]=$(longest_block "$from")
}
measure_big line "$work/ten-line.txt"
measure_big short "$work/ten-short.txt"
import -window root "${SCREENSHOT:-/dev/null}" 2>/dev/null || true

# CopyQ, when installed, on a display of its own with the same 5 MB copies.
copyq_mem=("not installed" "" "" "")
if command -v copyq >/dev/null; then
  kill "${pids[@]}" 2>/dev/null || true
  wait 2>/dev/null || true
  pids=()
  start_session
  mkdir -p "$work/copyq-home"
  (export HOME=$work/copyq-home XDG_CONFIG_HOME=$work/copyq-home/.config XDG_DATA_HOME=$work/copyq-home/.local/share
   exec copyq > "$work/copyq.log" 2>&1) & pids+=($!)
  copyq_pid=${pids[-1]}
  copyq_cmd() { HOME=$work/copyq-home XDG_CONFIG_HOME=$work/copyq-home/.config XDG_DATA_HOME=$work/copyq-home/.local/share copyq "$@"; }
  for _ in $(seq 100); do copyq_cmd count >/dev/null 2>&1 && break; sleep 0.2; done
  sleep 1
  copyq_mem=("$(tree_rss "$copyq_pid")")
  for n in $(seq 10); do
    sed "1s/^copy[0-9]*/copy$(printf %02d "$n")/" "$work/five.txt" > "$work/copy.txt"
    copy_file "$work/copy.txt"
    for _ in $(seq 300); do
      [ "$(copyq_cmd read 0 2>/dev/null | head -c 6)" = "copy$(printf %02d "$n")" ] && break
      sleep 0.2
    done
    sleep 3
    case $n in 1|3|10) copyq_mem+=("$(tree_rss "$copyq_pid")") ;; esac
  done
  # Its own way out, so that it has stopped writing its files when they go.
  copyq_cmd exit >/dev/null 2>&1 || true
  for _ in $(seq 100); do kill -0 "$copyq_pid" 2>/dev/null || break; sleep 0.1; done
fi

echo
echo "== resident memory, MB (all the program's processes)"
printf '%-34s %10s %10s\n' "" Snipperhold CopyQ
printf '%-34s %10s %10s\n' "at start" "${mem[start]}" "${copyq_mem[0]}"
for i in 1 3 10; do
  j=$(case $i in 1) echo 1;; 3) echo 2;; 10) echo 3;; esac)
  printf '%-34s %10s %10s\n' "after $i one-line copies of 5 MB" "${mem[$i]}" "${copyq_mem[$j]:-}"
done
printf '%-34s %10s\n' "after the 10 MB line" "${mem[line]}"
printf '%-34s %10s\n' "after the 10 MB of short lines" "${mem[short]}"
echo
echo "== longest event-loop block, ms (\"<50\": none over 50 ms noted)"
printf '%-12s %14s %14s\n' "" "10 MB line" "10 MB lines"
for what in capture recall find scroll; do
  printf '%-12s %14s %14s\n' "$what" "${block[line.$what]}" "${block[short.$what]}"
done
printf '%-12s %14s\n' "5 MB copies" "1st ${mem[1.block]}, 3rd ${mem[3.block]}, 10th ${mem[10.block]} (capture and keep)"
echo
echo "== the gesture while the 10 MB text is captured (6 presses)"
echo "10 MB line:  ${block[line.gesture]}"
echo "10 MB lines: ${block[short.gesture]}"
