#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the programs need (once).
#   deps.sh --build   what building the programs needs
#   deps.sh --extras  what running them needs beyond that (fonts, Qt's translations)
#   deps.sh --run     both (building and running the programs)
#   deps.sh           that and what the tests need (scripts/test.sh)
#   deps.sh --fuzz    that and clang for the fuzz targets (CI)
#   deps.sh --missing SET   only lists the packages of SET (one of the above) not installed
set -euo pipefail
# Building. libssl-dev: scrypt for the access codes of the factory test mode (libssl3 at
# run time).
build=(g++ cmake ninja-build qt6-base-dev qt6-serialport-dev libssl-dev)
# Running. fonts-noto-cjk: the Chinese texts of the windows; qt6-translations-l10n: Qt's
# own texts (standard buttons, file dialogs) in Chinese.
extras=(fonts-noto-cjk qt6-translations-l10n)
# The tests: GoogleTest, a display for the window tests, the printed pages (poppler), the
# formatting check, and the package (dpkg-shlibdeps from dpkg-dev and file, mmdebstrap for
# a fresh root to install it into, lintian and the validators of its menu entry and its
# software-centre data).
tests=(libgtest-dev xvfb xauth poppler-utils clang-format dpkg-dev file mmdebstrap lintian
       appstream desktop-file-utils)
fuzz=(clang-14 libclang-rt-14-dev)

list_only=false
if [ "${1:-}" = "--missing" ]; then
  list_only=true
  shift
fi
case "${1:-}" in
  --build) pkgs=("${build[@]}") ;;
  --extras) pkgs=("${extras[@]}") ;;
  --run) pkgs=("${build[@]}" "${extras[@]}") ;;
  "") pkgs=("${build[@]}" "${extras[@]}" "${tests[@]}") ;;
  --fuzz) pkgs=("${build[@]}" "${extras[@]}" "${tests[@]}" "${fuzz[@]}") ;;
  *) echo "usage: deps.sh [--missing] [--build|--extras|--run|--fuzz]" >&2; exit 2 ;;
esac
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if $list_only; then
  [ ${#missing[@]} -eq 0 ] || echo "${missing[@]}"
  exit 0
fi
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
# RADIO_DEPS_FRESH_LISTS=1: the caller has just fetched the package lists.
[ "${RADIO_DEPS_FRESH_LISTS:-}" = 1 ] || $sudo apt-get update
# dpkg's safe I/O flushes every unpacked file before its rename: for the thousands of
# headers of the Qt packages that halves the installation's speed (measured in a fresh root:
# 118 s against 64 s under load). Unsafe I/O only risks files of the packages being
# installed if the machine loses power at that moment (apt-get install --reinstall mends
# them). RADIO_SAFE_IO=1 keeps dpkg's safe I/O.
unsafe=(-o Dpkg::Options::=--force-unsafe-io)
[ "${RADIO_SAFE_IO:-}" = 1 ] && unsafe=()
$sudo apt-get install -y --no-install-recommends "${unsafe[@]}" "${missing[@]}"
