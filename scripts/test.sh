#!/usr/bin/env bash
# Builds and runs every test: in the release build that scripts/start.sh made (only the
# tests are left to build there), or in the build of PRESET (asan: the sanitizer build,
# default: the developers' build with debug information).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
preset=${PRESET:-release}
cmake --preset "$preset" -DRADIO_TESTS=ON >/dev/null
cmake --build --preset "$preset" -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
# Every test once; only those that measure wall time (label walltime) may lose a race on a
# loaded machine, and only they get one retry. Both groups run even if the first fails.
status=0
ctest --preset "$preset" -j2 --timeout 600 -LE walltime || status=1
ctest --preset "$preset" -j2 --timeout 600 -L walltime --repeat until-pass:2 || status=1
exit "$status"
