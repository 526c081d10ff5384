#!/usr/bin/env bash
# Takes the screenshots in docs/ on a private X server: the main window, the
# hotkey popup, and the increment and indent windows in use.
# Usage: scripts/take-screenshots.sh [build-folder]
set -euo pipefail
build=$(realpath "${1:-build}")
docs=$(realpath "$(dirname "$0")/../docs")
# shellcheck source=scripts/private-x.sh
. "$(dirname "$0")/private-x.sh"
private_x_work
private_x_server /dev/null 1024x640 || { echo "no private X server could be started" >&2; exit 1; }
pids+=("$private_x_pid")
export QT_QPA_PLATFORM=xcb
xsetroot -solid '#3a6ea5' 2>/dev/null || true
private_x_tray && pids+=("$private_tray_pid") || { pids+=("$private_tray_pid"); echo "the tray host did not come up" >&2; exit 1; }

# Settings and history of its own, the main window shown.
cd "$work"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
mkdir -p "$XDG_CONFIG_HOME/snipperhold"
printf 'Minimize=false\r\n' > "$XDG_CONFIG_HOME/snipperhold/Snipperhold.ini"
app=
# The program's main window (the tray icon's window is smaller).
main_window() {
  xdotool search --onlyvisible --name '^Snipperhold$' | while read -r id; do
    w=$(xwininfo -id "$id" | awk '/Width:/ {print $2}'); [ "$w" -gt 100 ] && echo "$id"; done | head -1
}
main_window_shown() { [ -n "$(main_window)" ]; }
# Starts the program, after the one started before has ended (a second
# instance would only bring the first forward), and waits for its window.
start_program() {
  if [ -n "$app" ]; then kill "$app"; wait "$app" 2>/dev/null || true; fi
  "$build/snipperhold" & app=$!
  pids+=($app)
  private_x_until 20 main_window_shown || { echo "the program's window did not come up" >&2; exit 1; }
}
# Opens a tool window from the main menu's 特別 menu by its accelerator and
# prints its window id and client position.
open_tool_window() {
  xdotool windowfocus "$(main_window)"
  xdotool key alt+s
  sleep 0.3
  xdotool key "$1"
  sleep 1
  local id
  id=$(xdotool search --name "$2" | head -1)
  xwininfo -id "$id" | awk '/Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4} END {print x, y}'
}
# Clicks at a point of the tool window's client area.
click_at() { xdotool mousemove $((wx + $1)) $((wy + $2)) click 1; }
# Replaces a numeric field's text (it refuses Ctrl+A) with $3.
set_field() { click_at "$1" "$2"; xdotool key End BackSpace BackSpace BackSpace BackSpace; xdotool type "$3"; }

start_program
for text in 'git status' 'https://example.org/docs' $'for (int i = 0; i < n; ++i) {\n    total += i;\n}' '株式会社スニッパーホールド' 'SELECT * FROM entries WHERE id = 42;'; do
  # Each copy's owner stays until the next copy has taken over, as an
  # application that was copied from keeps running.
  printf '%s' "$text" | xclip -selection clipboard -i -quiet >/dev/null 2>&1 & pids+=($!)
  sleep 0.4
done
sleep 0.5
xdotool windowmove "$(main_window)" 40 40
sleep 0.5
import -window root "$work/root.png"
convert "$work/root.png" -crop 340x460+30+30 +repage "$docs/main-window.png"

xdotool mousemove 380 110
xdotool key ctrl shift
sleep 0.8
import -window root "$work/root.png"
convert "$work/root.png" -crop 760x560+20+20 +repage "$docs/hotkey-popup.png"
xdotool key Escape

# A tool window is modal and has no close button of its own; without a window
# manager the program is started afresh for each.
start_program
read -r wx wy < <(open_tool_window i 'インクリメントウィンドウ')
# x[0] = 10; ... x[30] = 310;: columns 2 and 4 count, by 1 and by 10.
click_at 60 176; xdotool type 'x['
click_at 186 176; xdotool type '0'
click_at 322 176; xdotool type '] = '
click_at 449 176; xdotool type '10'
click_at 145 228
click_at 408 228
set_field 484 281 10
set_field 100 313 31
click_at 368 313
sleep 0.5
import -window root "$work/root.png"
convert "$work/root.png" -crop "525x362+$wx+$wy" +repage "$docs/increment-window.png"

start_program
read -r wx wy < <(open_tool_window n 'インデントあわせウィンドウ')
printf 'int f(int x)\n{\nif (x) {\ny();\n}\nreturn 0;\n}\n' | xclip -selection clipboard -i -quiet >/dev/null 2>&1 & pids+=($!)
sleep 0.4
click_at 44 378     # 貼りつけ
click_at 24 271     # スペース
set_field 72 306 4
click_at 144 404    # スペース・タブの挿入
sleep 0.5
import -window root "$work/root.png"
convert "$work/root.png" -crop "292x447+$wx+$wy" +repage "$docs/indent-window.png"
echo "wrote main-window.png, hotkey-popup.png, increment-window.png and indent-window.png in $docs"
