#!/usr/bin/env bash
# Times 選んだら貼り付ける as a user meets it: Snipperhold on a private Xvfb
# with a tray host, the setting on and one entry; a window of the tool's own
# has the focus, the gesture opens the popup, the digit 0 chooses the entry,
# and the tool pastes when Snipperhold sends the keys. Prints how many trials
# pasted exactly once into the right window, and from the digit to the text
# in hand, the median and worst, by the X server's clock.
#   bench/paste-latency.sh [build folder, default build] [trials, default 50]
set -euo pipefail
build=$(readlink -f "${1:-build}")
trials=${2:-50}
command -v xclip >/dev/null || { echo "paste-latency: xclip is not installed" >&2; exit 2; }
[ -x "$build/snipperhold" ] && [ -x "$build/bench/paste_latency" ] ||
  { echo "paste-latency: build snipperhold and paste_latency in $build first" >&2; exit 2; }
# shellcheck source=bench/x-session.sh
. "$(dirname "$0")/x-session.sh"
start_session
export QT_LOGGING_RULES='snipperhold.shell.debug=true'
start_program "$build/snipperhold" Minimize=true PasteAfterChoosing=true
printf 'the chosen entry' | xclip -selection clipboard -i
sleep 0.5
"$build/bench/paste_latency" "$trials" | tail -n 1
echo "paste keys sent: $(grep -c 'paste sent' "$work/log"), not sent: $(grep -c 'paste not sent' "$work/log")"
