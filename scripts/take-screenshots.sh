#!/usr/bin/env bash
# Takes the README's screenshots of the main window and the hotkey popup on a
# private X server. Usage: scripts/take-screenshots.sh [build-folder]
set -euo pipefail
build=$(realpath "${1:-build}")
docs=$(realpath "$(dirname "$0")/../docs")
work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT

n=140
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1024x640x24 -nolisten tcp -noreset & pids+=($!)
export DISPLAY=":$n" QT_QPA_PLATFORM=xcb
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xsetroot -solid '#3a6ea5' 2>/dev/null || true
trayer --edge top --align right --widthtype request --height 24 --SetDockType true & pids+=($!)
sleep 1

cd "$work"
printf 'Minimize=false\r\n' > Snipperhold.ini
"$build/snipperhold" & pids+=($!)
sleep 2
for text in 'git status' 'https://example.org/docs' $'for (int i = 0; i < n; ++i) {\n    total += i;\n}' '株式会社スニッパーホールド' 'SELECT * FROM entries WHERE id = 42;'; do
  # Each copy's owner stays until the next copy has taken over, as an
  # application that was copied from keeps running.
  printf '%s' "$text" | xclip -selection clipboard -i -quiet >/dev/null 2>&1 & pids+=($!)
  sleep 0.4
done
sleep 0.5
win=$(xdotool search --name '^Snipperhold$' | while read -r id; do
  w=$(xwininfo -id "$id" | awk '/Width:/ {print $2}'); [ "$w" -gt 100 ] && echo "$id"; done | head -1)
xdotool windowmove "$win" 40 40
sleep 0.5
import -window root "$work/root.png"
convert "$work/root.png" -crop 340x460+30+30 +repage "$docs/main-window.png"

xdotool mousemove 380 110
xdotool key ctrl shift
sleep 0.8
import -window root "$work/root.png"
convert "$work/root.png" -crop 760x560+20+20 +repage "$docs/hotkey-popup.png"
xdotool key Escape
echo "wrote $docs/main-window.png and $docs/hotkey-popup.png"
