#!/usr/bin/env bash
# What multi-megabyte copies cost the Windows build under Wine: the packaged
# snipperhold.exe (from the zip) in a Wine prefix of its own on a private
# Xvfb with a tray host, texts put on the clipboard by xclip (Wine hands
# them to the Windows clipboard). Prints the program's resident memory at
# start and after 1, 3 and 10 one-line copies of 5 MB, split as Linux counts
# it: anonymous memory (the heap: the history, Qt's data) and pages of files
# (the program, Qt's and Wine's DLLs), with the prefix's other Wine
# processes (wineserver, explorer, services...) beside it.
#   bench/huge-copies-wine.sh [Windows build folder, default build-windows]
set -euo pipefail
build=$(readlink -f "${1:-build-windows}")
zip=$(ls "$build"/snipperhold-*-win64.zip 2>/dev/null | head -n 1)
[ -n "$zip" ] || { echo "huge-copies-wine: no snipperhold-*-win64.zip in $build (cpack builds it)" >&2; exit 2; }
for tool in unzip xclip; do
  command -v "$tool" >/dev/null || { echo "huge-copies-wine: $tool is not installed" >&2; exit 2; }
done
# shellcheck source=bench/x-session.sh
. "$(dirname "$0")/x-session.sh"

export WINEPREFIX=$work/prefix
# The project's runner makes the prefix (and says when Wine is missing).
wine=$(readlink -f "$(dirname "$0")/../scripts/windows-wine.sh")
wineserver_bin=$(command -v wineserver || echo /usr/lib/wine/wineserver)
# The prefix's server ends every program of the prefix, and nothing else.
trap '"$wineserver_bin" -k 2>/dev/null || true; private_x_clean_up' EXIT

start_session
unzip -q "$zip" -d "$work/app"
exe=$(find "$work/app" -name snipperhold.exe | head -n 1)
# Qt's logging rules reach a Windows program through the registry.
"$wine" reg add 'HKCU\Environment' /v QT_LOGGING_RULES /d 'snipperhold.*.debug=true' /f >/dev/null 2>&1
"$wineserver_bin" -w
# Its main window shown, as in the Linux figures.
user=$(ls "$WINEPREFIX/drive_c/users" | grep -vx Public | head -n 1)
mkdir -p "$WINEPREFIX/drive_c/users/$user/AppData/Local/Snipperhold"
printf 'Minimize=false\r\n' > "$WINEPREFIX/drive_c/users/$user/AppData/Local/Snipperhold/Snipperhold.ini"
(cd "$work" && exec "$wine" "$exe" 2>"$work/log") & pids+=($!)
program_pid=${pids[-1]}
for _ in $(seq 600); do grep -q "first tick" "$work/log" 2>/dev/null && break; sleep 0.1; done
grep -q "first tick" "$work/log" || { echo "huge-copies-wine: the program did not start" >&2; cat "$work/log" >&2; exit 1; }
sleep 2

# "anonymous file total" in MB of process $1, from its status.
split_rss() {
  awk '/^RssAnon/ { a = $2 } /^RssFile/ { f = $2 } /^RssShmem/ { s = $2 }
       END { printf "%d %d %d", a / 1024, (f + s) / 1024, (a + f + s) / 1024 }' "/proc/$1/status"
}
# Resident MB of the prefix's other Wine processes (not the program).
others_rss() {
  local pid sum=0 kb
  for pid in $(pgrep -u "$(id -u)" -f 'wineserver|\.exe' || true); do
    [ "$pid" = "$program_pid" ] && continue
    tr '\0' '\n' 2>/dev/null < "/proc/$pid/environ" | grep -qx "WINEPREFIX=$WINEPREFIX" || continue
    kb=$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status" 2>/dev/null || echo 0)
    sum=$((sum + ${kb:-0}))
  done
  echo $((sum / 1024))
}
lines() { wc -l < "$work/log"; }
wait_captured() {
  local from=$1 _
  for _ in $(seq 1200); do
    tail -n +"$((from + 1))" "$work/log" | grep -q 'captured [0-9]* characters' && return 0
    sleep 0.1
  done
  echo "huge-copies-wine: a copy was not captured within 2 minutes; the log ends:" >&2
  tail -n 15 "$work/log" >&2
  return 1
}

chunk='function(a,b){var c=a.map(function(d){return d*b+1;});return c.join(",")};'
(set +o pipefail; yes "$chunk" | tr -d '\n' | head -c 4999990) > "$work/five.txt"

declare -A row
row[start]="$(split_rss "$program_pid") $(others_rss)"
for n in $(seq 10); do
  { printf 'copy%02d ' "$n"; cat "$work/five.txt"; } > "$work/copy.txt"
  from=$(lines)
  xclip -quiet -selection clipboard -i "$work/copy.txt" >/dev/null 2>&1 & pids+=($!)
  wait_captured "$from"
  sleep 3
  case $n in 1|3|10) row[$n]="$(split_rss "$program_pid") $(others_rss)" ;; esac
done

echo
echo "== snipperhold.exe under Wine, resident MB ($("$(command -v wine64 || echo /usr/lib/wine/wine64)" --version))"
printf '%-34s %10s %10s %10s %14s\n' "" anonymous files total "other Wine"
for what in start 1 3 10; do
  label=$(case $what in start) echo "at start";; 1) echo "after 1 one-line copy of 5 MB";; *) echo "after $what one-line copies of 5 MB";; esac)
  read -r anon files total others <<< "${row[$what]}"
  printf '%-34s %10s %10s %10s %14s\n' "$label" "$anon" "$files" "$total" "$others"
done
