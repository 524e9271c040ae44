#!/usr/bin/env bash
# Installs the packages, builds, installs the programs and the delivered data, and starts
# the main program. Without a configured radio port, a simulated radio answers on COM1.
# Only what building and running needs is installed and built: an optimised unity build
# without debug information (the release preset, build-release/), which scripts/test.sh
# then completes with the tests instead of building the programs a second time. The
# packages only running needs (fonts, Qt's translations) are installed while the build
# runs.
set -euo pipefail
cd "$(dirname "$0")/.."
need_build=$(bash scripts/deps.sh --missing --build)
need_extras=$(bash scripts/deps.sh --missing --extras)
extras_pid=""
if [ -n "$need_extras" ] && [ "$(id -u)" -ne 0 ]; then
  sudo -v # asked for now, in the foreground: the installation behind the build cannot ask
fi
bash scripts/deps.sh --build
if [ -n "$need_extras" ]; then
  mkdir -p build-release
  fresh=0
  [ -n "$need_build" ] && fresh=1
  RADIO_DEPS_FRESH_LISTS=$fresh bash scripts/deps.sh --extras </dev/null \
    >build-release/deps-extras.log 2>&1 &
  extras_pid=$!
fi
if [ -f build-release/CMakeCache.txt ]; then
  cmake --preset release >/dev/null # keeps the tests if scripts/test.sh has added them
else
  cmake --preset release -DRADIO_TESTS=OFF >/dev/null
fi
cmake --build --preset release -j"$(nproc)" --target programs
if [ -n "$extras_pid" ] && ! wait "$extras_pid"; then
  tail -n 20 build-release/deps-extras.log >&2
  echo "Installing $need_extras failed (above; the whole log is build-release/deps-extras.log)." >&2
  echo "Run: bash scripts/deps.sh --run" >&2
  exit 1
fi
main=$(bash scripts/install.sh build-release/bin | tail -n 1)
win=${WINDIR:-${XDG_DATA_HOME:-$HOME/.local/share}/radio6347}
data="$win/system32/mirvo"
if [ ! -x "$main/PROGMAIN" ]; then
  echo "Built and installed into $data (the main program is not built yet)."
  exit 0
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Installed into $main and $data. No display here: start $main/PROGMAIN on a desktop"
  echo "(or try it headless with: xvfb-run -a bash scripts/start.sh)."
  exit 0
fi
# A pseudo-terminal left in SerialPorts.ini by a simulated radio that did not end cleanly
# names no radio any more: forget it.
if [ -f "$data/SerialPorts.ini" ] && ! pgrep -x radio-sim >/dev/null; then
  sed -i '/^COM[0-9]*=\/dev\/pts\//Id' "$data/SerialPorts.ini"
fi
sim_pid=""
if [ -x "$main/radio-sim" ] && ! grep -qi '^COM' "$data/SerialPorts.ini" 2>/dev/null \
   && ! ls /dev/ttyUSB* /dev/ttyACM* >/dev/null 2>&1; then
  "$main/radio-sim" --com 1 --image "$data/radio-sim.img" --baud 9600 &
  sim_pid=$!
  sleep 1
fi
"$main/PROGMAIN" || true
[ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
