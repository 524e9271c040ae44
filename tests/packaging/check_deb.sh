#!/usr/bin/env bash
# check_deb.sh BUILD_DIR: builds the Debian package of a build folder and checks it.
#  1. What the package holds: every program built, the delivered data (and no repository
#     files), the menu entry with its program and icon, the udev rule, the manual page and
#     bash completion with every command of the tool, software-centre data.
#  2. lintian (errors and warnings), appstreamcli validate, desktop-file-validate.
#  3. A fresh Debian root (mmdebstrap) with the package and its dependencies installed by
#     apt WITHOUT recommended packages: every program starts (offscreen), and a new user
#     runs the tool: the first start fills the user's folders, `radio6347 gui` puts the
#     programs in place and starts the main program.
# The fresh root needs Debian's package mirror; when it cannot be reached that part is
# skipped (exit 77) after the other checks have passed.
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# ---- 1. the package ----
if ! (cd "$build" && cpack -G DEB -B "$work/out" --config "$build/CPackConfig.cmake") \
     >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  fail "cpack -G DEB"
fi
deb=$(ls "$work"/out/*.deb)
echo "package: $(basename "$deb")"
dpkg-deb --field "$deb" Package | grep -qx radio6347 || fail "package name"
depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
# Computed from the programs (dpkg-shlibdeps) ...
for d in libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6 libqt6printsupport6 libc6; do
  [[ $depends =~ (^|, )$d\ \( ]] || fail "Depends has no computed (versioned) $d: $depends"
done
# ... and what the programs load without linking it.
for d in qt6-qpa-plugins fonts-noto-cjk qt6-translations-l10n; do
  [[ $depends =~ (^|, )$d(,|$| ) ]] || fail "Depends does not name $d: $depends"
done
dpkg-deb --field "$deb" Description | grep -q ';' && fail "a ';' in the description"
maintainer=$(dpkg-deb --field "$deb" Maintainer)
[[ $maintainer == *@*.* && $maintainer != *localhost* ]] || fail "maintainer address: $maintainer"

tree="$work/tree"
dpkg-deb -x "$deb" "$tree"
dpkg-deb -e "$deb" "$work/control"
usr="$tree/usr"
[ -x "$usr/bin/radio6347" ] || fail "usr/bin/radio6347"
for p in PROGMAIN COMM_6347 COMMWIN_6347 DTOF_6347 FTOD_6347 OPTI_6347 TEST_6347 OCOM_6347 BATC_6347 \
         MCUT_6347 radio-sim; do
  if [ -x "$build/bin/$p" ]; then
    [ -x "$usr/libexec/radio6347/$p" ] || fail "program $p is built but not in the package"
  fi
done
data="$usr/share/radio6347/data"
for f in CONF_6347.ini QTDQT_6347.ini TEST_6347.ini OCOM_6347.ini HELP_6347C.html \
         HELP_6347E.html Image/Grid_6347.png; do
  [ -f "$data/$f" ] || fail "delivered data $f"
done
stray=$(cd "$tree" && find . -name '.git*' -o -name '*.py' -o -name '__pycache__')
[ -z "$stray" ] || fail "repository files in the package: $stray"

desktop="$usr/share/applications/radio6347.desktop"
[ -f "$desktop" ] || fail "menu entry"
grep -q '^Name\[zh_CN\]=' "$desktop" || fail "menu entry without a Chinese name"
exec_prog=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$usr/bin/$exec_prog" ] || fail "Exec=$exec_prog is not an installed program"
icon=$(sed -n 's/^Icon=//p' "$desktop")
ls "$usr"/share/icons/hicolor/*/apps/"$icon".* >/dev/null 2>&1 || fail "icon $icon not installed"

rules="$usr/lib/udev/rules.d/70-radio6347.rules"
[ -f "$rules" ] || rules="$tree/lib/udev/rules.d/70-radio6347.rules"
[ -f "$rules" ] || fail "udev rule"
for id in 067b:2303 1a86:7523 1a86:55d4 10c4:ea60 0403:6001 0403:6015; do
  grep -q "ATTRS{idVendor}==\"${id%:*}\", ATTRS{idProduct}==\"${id#*:}\", TAG+=\"uaccess\"" \
    "$rules" || fail "udev rule does not cover the cable $id"
done
grep -q 'udevadm trigger' "$work/control/postinst" || fail "postinst does not apply the udev rule"

# The manual page and the completion know every command the tool has.
man="$usr/share/man/man1/radio6347.1.gz"
completion="$usr/share/bash-completion/completions/radio6347"
[ -f "$man" ] || fail "manual page"
[ -f "$completion" ] || fail "bash completion"
bash -n "$completion" || fail "bash completion: syntax"
mapfile -t commands < <("$usr/bin/radio6347" --help | awk '/^Commands:/ {on = 1; next}
                                                          on && /^  [a-z]/ {print $1; next}
                                                          on {exit}')
[ ${#commands[@]} -ge 5 ] || fail "radio6347 --help lists ${#commands[@]} commands"
page=$(zcat "$man")
for section in "EXIT STATUS" FILES ENVIRONMENT OPTIONS; do
  grep -qx "\.SH $section" <<<"$page" || fail "manual page has no $section"
done
for c in "${commands[@]}"; do
  grep -qx "\.SS $c" <<<"$page" || fail "manual page has no section for the command $c"
  grep -q "^    $c) opts=" "$completion" || fail "bash completion does not know the command $c"
  while read -r opt; do
    grep -q -- "${opt//-/\\\\-}" <<<"$page" || fail "manual page lacks $c $opt"
    grep -q "^    $c) opts=.*$opt" "$completion" || fail "bash completion lacks $c $opt"
  done < <("$usr/bin/radio6347" "$c" --help | sed -n 's/^  \(--[a-z-]*\).*/\1/p')
done
if command -v man >/dev/null; then
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$man" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "manual page: $warnings"
fi
# The completion completes a command and an option.
if [ -f /usr/share/bash-completion/bash_completion ]; then
  got=$(bash -c 'source /usr/share/bash-completion/bash_completion; source "$1"
                 COMP_WORDS=(radio6347 du); COMP_CWORD=1; COMP_LINE="radio6347 du"
                 COMP_POINT=${#COMP_LINE}; _radio6347; echo "${COMPREPLY[*]}"
                 COMP_WORDS=(radio6347 dump --fo); COMP_CWORD=2; COMP_LINE="radio6347 dump --fo"
                 COMP_POINT=${#COMP_LINE}; _radio6347; echo "${COMPREPLY[*]}"' _ "$completion")
  [ "$got" = $'dump\n--format' ] || fail "bash completion completes: $got"
fi

# ---- 2. lintian and the validators ----
metainfo=$(ls "$usr"/share/metainfo/*.metainfo.xml)
appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli validate"
desktop-file-validate "$desktop" || fail "desktop-file-validate"
# Warnings count as errors; what is accepted is overridden in the package itself.
lintian --fail-on error,warning --display-level '>=warning' "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log"; fail "lintian"; }
echo "lintian, appstreamcli validate and desktop-file-validate: clean"

# ---- 3. a fresh root without recommended packages ----
command -v mmdebstrap >/dev/null || fail "mmdebstrap is not installed (bash scripts/deps.sh)"
[ "$(id -u)" = 0 ] || { echo "SKIP: a fresh root needs root"; exit 77; }
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-stable}")
cp "$here/inside_root.sh" "$work/inside_root.sh"
# Packages this machine has downloaded already are linked in, not fetched again.
if ! mmdebstrap --variant=apt --include=passwd,"$deb" --skip=essential/unlink \
       --hook-dir=/usr/share/mmdebstrap/hooks/file-mirror-automount \
       --aptopt='APT::Install-Recommends "false"' --dpkgopt=force-unsafe-io \
       --setup-hook='mkdir -p "$1/var/cache/apt/archives"' \
       --setup-hook='cp -l /var/cache/apt/archives/*.deb "$1/var/cache/apt/archives/" 2>/dev/null || true' \
       --customize-hook="cp '$work/inside_root.sh' \"\$1/tmp/\"" \
       --customize-hook='chroot "$1" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin ASAN_OPTIONS=detect_leaks=0 bash /tmp/inside_root.sh' \
       "$suite" /dev/null >"$work/root.log" 2>&1; then
  if grep -qE 'Failed to fetch|Temporary failure resolving|Could not resolve|Unable to connect' \
       "$work/root.log" && ! grep -q 'FAIL (fresh root)' "$work/root.log"; then
    tail -n 5 "$work/root.log"
    echo "SKIP: Debian's package mirror cannot be reached for a fresh root"
    exit 77
  fi
  grep -v '^I: ' "$work/root.log" | tail -n 40
  fail "the package in a fresh root without recommended packages"
fi
grep -E '^(ok|started)' "$work/root.log" || true
echo "ok"
