#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number of seconds.
# A finding fails the run; its report and reproducer are printed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
bash scripts/deps.sh --fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)" --target fuzz_all
shopt -s nullglob
failed=0
for f in build-fuzz/bin/fuzz_*; do
  name=$(basename "$f")
  corpus="fuzz/corpus/${name#fuzz_}"
  work=$(mktemp -d)
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
  log=$(mktemp)
  echo "== $name (${seconds}s)"
  if (cd "$work" && "$OLDPWD/$f" -max_total_time="$seconds" -rss_limit_mb=2048 \
        -print_final_stats=1 . >"$log" 2>&1); then
    grep -E '^stat::(number_of_executed_units|new_units_added)' "$log" || true
  else
    echo "!! $name found a problem:"
    grep -vE '^#[0-9]+' "$log" | tail -n 40
    failed=1
  fi
  rm -rf "$work" "$log"
done
exit $failed
