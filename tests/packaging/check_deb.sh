#!/usr/bin/env bash
# Builds the Debian package of build folder $1, installs it into a fresh root (dpkg --root,
# else unpacked with dpkg-deb) and checks that every program built, the delivered data,
# the menu entry and its icon are where the entries point. Then the installed tool is
# started as a new user would start it: the first start fills the user's folders.
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

if ! (cd "$build" && cpack -G DEB -B "$work/out" --config "$build/CPackConfig.cmake") \
     >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  fail "cpack -G DEB"
fi
deb=$(ls "$work"/out/*.deb)
echo "package: $(basename "$deb")"
dpkg-deb --field "$deb" Package | grep -qx radio6347 || fail "package name"
depends=$(dpkg-deb --field "$deb" Depends)
for d in libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6 libqt6printsupport6; do
  [[ $depends == *"$d"* ]] || fail "Depends does not name $d: $depends"
done

root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/log"
touch "$root/var/lib/dpkg/status"
if [ "$(id -u)" = 0 ] && dpkg --root="$root" --force-depends -i "$deb" >"$work/dpkg.log" 2>&1; then
  echo "installed with dpkg --root"
  dpkg --root="$root" -L radio6347 >/dev/null || fail "dpkg does not list the package"
else
  cat "$work/dpkg.log" 2>/dev/null || true
  echo "dpkg --root unavailable here; unpacked with dpkg-deb -x"
  dpkg-deb -x "$deb" "$root"
fi

usr="$root/usr"
[ -x "$usr/bin/radio6347" ] || fail "usr/bin/radio6347"
for p in PROGMAIN COMM_6347 DTOF_6347 FTOD_6347 OPTI_6347 TEST_6347 OCOM_6347 BATC_6347 \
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
[ ! -e "$data/generate.py" ] || fail "the data generator is not delivered"

desktop="$usr/share/applications/radio6347.desktop"
[ -f "$desktop" ] || fail "menu entry"
grep -q '^Name\[zh_CN\]=' "$desktop" || fail "menu entry without a Chinese name"
exec_prog=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$usr/bin/$exec_prog" ] || fail "Exec=$exec_prog is not an installed program"
icon=$(sed -n 's/^Icon=//p' "$desktop")
ls "$usr"/share/icons/hicolor/*/apps/"$icon".* >/dev/null 2>&1 || fail "icon $icon not installed"
[ -f "$usr/lib/udev/rules.d/70-radio6347.rules" ] || fail "udev rule"

# A new user: the installed tool fills the data folder from the delivered data ...
export WINDIR="$work/home"
"$usr/bin/radio6347" ports >/dev/null || fail "radio6347 ports"
[ -f "$WINDIR/system32/mirvo/CONF_6347.ini" ] || fail "first start: data folder not filled"
[ -f "$WINDIR/programs/6347/Image/Grid_6347.png" ] || fail "first start: Image/ not copied"
# ... and the menu entry's command puts the programs in place and starts the main program
# (which then runs until it is stopped here).
QT_QPA_PLATFORM=offscreen timeout 8 "$usr/bin/$exec_prog" gui >/dev/null 2>&1 && true
[ -x "$WINDIR/programs/6347/PROGMAIN" ] || fail "gui: PROGMAIN not in the main program folder"
for p in "$usr"/libexec/radio6347/*_6347; do
  [ -x "$WINDIR/system32/mirvo/$(basename "$p")" ] || fail "gui: $(basename "$p") not in the data folder"
done
grep -q "^Path=$WINDIR/programs/6347\$" "$WINDIR/system32/mirvo/CONF_6347.ini" ||
  fail "gui: the main program's first start did not record its folder"
echo "ok"
