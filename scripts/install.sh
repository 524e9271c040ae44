#!/usr/bin/env bash
# Installs the built programs and the delivered data.
#   data folder:          <windows directory>/system32/mirvo/   (helper programs, INI files)
#   main program folder:  <windows directory>/programs/6347/    (PROGMAIN, Image/, working folders)
# The windows directory is $WINDIR, else $XDG_DATA_HOME/radio6347 (~/.local/share/radio6347).
# Delivered data files are copied only where absent, so settings and tables survive an upgrade.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/bin}
win=${WINDIR:-${XDG_DATA_HOME:-$HOME/.local/share}/radio6347}
data="$win/system32/mirvo"
main="$win/programs/6347"
mkdir -p "$data" "$main"
for f in "$bin"/*_6347; do
  [ -x "$f" ] && install -m 755 "$f" "$data/"
done
[ -x "$bin/PROGMAIN" ] && install -m 755 "$bin/PROGMAIN" "$main/"
[ -x "$bin/radio-sim" ] && install -m 755 "$bin/radio-sim" "$main/"
if [ -d data ]; then
  for f in data/*; do
    [ -f "$f" ] || continue
    case "$f" in *.py) continue ;; esac
    [ -e "$data/$(basename "$f")" ] || cp "$f" "$data/"
  done
  if [ -d data/Image ]; then
    mkdir -p "$main/Image"
    cp -n data/Image/* "$main/Image/" 2>/dev/null || true
  fi
fi
# The first start after an installation only records where the main program lives
# (FirRun absent or 2) and ends without a window; run it here so that the user's first
# start is already a working one.
conf="$data/CONF_6347.ini"
if [ -x "$main/PROGMAIN" ]; then
  firrun=$(sed -n 's/^[[:space:]]*[Ff][Ii][Rr][Rr][Uu][Nn][[:space:]]*=[[:space:]]*\([^[:space:]]*\).*/\1/p' \
           "$conf" 2>/dev/null | head -n 1)
  if [ -z "$firrun" ] || [ "$firrun" = 2 ]; then
    WINDIR="$win" QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} timeout 60 "$main/PROGMAIN" \
      >/dev/null 2>&1 || true
  fi
fi
echo "$main"
