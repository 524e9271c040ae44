#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the programs need (once).
set -euo pipefail
# qt6-translations-l10n: Qt's own texts (standard buttons, file dialogs) in Chinese.
# libssl-dev: scrypt for the access codes of the factory test mode (libssl3 at run time).
pkgs=(g++ cmake ninja-build libgtest-dev qt6-base-dev qt6-serialport-dev libssl-dev xvfb xauth
      fonts-noto-cjk qt6-translations-l10n poppler-utils clang-format)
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
