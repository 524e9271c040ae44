#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the programs need (once).
#   deps.sh --run    what building and running the programs needs (scripts/start.sh)
#   deps.sh          that and what the tests need (scripts/test.sh)
#   deps.sh --fuzz   that and clang for the fuzz targets (CI)
set -euo pipefail
# Building and running. fonts-noto-cjk: the Chinese texts of the windows;
# qt6-translations-l10n: Qt's own texts (standard buttons, file dialogs) in Chinese.
# libssl-dev: scrypt for the access codes of the factory test mode (libssl3 at run time).
pkgs=(g++ cmake ninja-build qt6-base-dev qt6-serialport-dev libssl-dev fonts-noto-cjk
      qt6-translations-l10n)
if [ "${1:-}" != "--run" ]; then
  # The tests: GoogleTest, a display for the window tests, the printed pages (poppler),
  # the formatting check, and the package (dpkg-shlibdeps from dpkg-dev and file,
  # mmdebstrap for a fresh root to install it into, lintian and the validators of its
  # menu entry and its software-centre data).
  pkgs+=(libgtest-dev xvfb xauth poppler-utils clang-format dpkg-dev file mmdebstrap lintian
         appstream desktop-file-utils)
fi
if [ "${1:-}" = "--fuzz" ]; then pkgs+=(clang-14 libclang-rt-14-dev); fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
