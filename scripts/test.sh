#!/usr/bin/env bash
# Builds and runs every test. PRESET=asan runs them in the sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
preset=${PRESET:-default}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
# Tests that measure wall time may lose a race on a loaded machine: one retry.
ctest --preset "$preset" -j2 --timeout 600 --repeat until-pass:2
