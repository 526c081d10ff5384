#!/usr/bin/env bash
# Runs every fuzz target for a bounded time, starting from its corpus in
# fuzz/corpus/<target>. The committed corpus is only read: inputs found during
# the run go to a scratch folder, which is removed afterwards, so the
# repository stays as it is. A failing input is kept in <build>/fuzz-findings.
#
# Usage: fuzz/run.sh [--merge] [seconds per target [target ...]]
#   seconds   default 20; targets default to all of them (names without
#             the fuzz_ prefix, e.g. "indent"). CTest runs one target a test.
#   --merge   add the inputs that reach new code to the committed corpus
#             (minimised with libFuzzer's -merge=1); for developers, not CI.
# FUZZ_BUILD names the build folder of the "fuzz" preset (default build-fuzz).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
merge=0
if [ "${1:-}" = "--merge" ]; then
  merge=1
  shift
fi
seconds=${1:-20}
shift || true
build=${FUZZ_BUILD:-$root/build-fuzz}
targets=(intconvert settings indent increment entryaddressing)
if [ $# -gt 0 ]; then
  targets=("$@")
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/snipperhold-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

failed=()
for t in "${targets[@]}"; do
  binary="$build/fuzz/fuzz_$t"
  corpus="$root/fuzz/corpus/$t"
  work="$scratch/$t"
  mkdir -p "$work/new"
  if [ ! -x "$binary" ]; then
    echo "fuzz_$t: not built ($binary)" >&2
    failed+=("$t")
    continue
  fi
  started=$(date +%s)
  if "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$work/" "$work/new" "$corpus" >"$work/log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log")
    found=$(find "$work/new" -type f | wc -l)
    echo "fuzz_$t: no finding in $(( $(date +%s) - started )) s, ${runs:-?} runs," \
         "$(find "$corpus" -type f | wc -l) seeds, $found new inputs"
    if [ "$merge" = 1 ] && [ "$found" -gt 0 ]; then
      "$binary" -merge=1 "$corpus" "$work/new" >"$work/merge.log" 2>&1
      echo "fuzz_$t: corpus now $(find "$corpus" -type f | wc -l) inputs"
    fi
  else
    failed+=("$t")
    echo "fuzz_$t: FAILED" >&2
    grep -v -e '^#[0-9]' -e '^INFO:' -e '^\s*NEW_FUNC' "$work/log" | tail -60 >&2
    mkdir -p "$build/fuzz-findings"
    for artifact in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* "$work"/slow-unit-*; do
      [ -e "$artifact" ] || continue
      cp "$artifact" "$build/fuzz-findings/fuzz_$t-$(basename "$artifact")"
      echo "  input kept: $build/fuzz-findings/fuzz_$t-$(basename "$artifact")" \
           "(replay: $binary <file>)" >&2
    done
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets with findings: ${failed[*]}" >&2
  exit 1
fi
