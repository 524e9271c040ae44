#!/usr/bin/env bash
# Runs inside a fresh Debian root that has only the package, its dependencies and no
# recommended packages (check_deb.sh): every program starts, and a new user runs the tool.
set -uo pipefail
fail() { echo "FAIL (fresh root): $*" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen RADIO_AUTOCLOSE_MS=0

dpkg -s radio6347 >/dev/null 2>&1 || fail "radio6347 is not installed"
for r in $(dpkg-query -W -f='${Recommends}' radio6347 | tr -d ' ' | tr ',|' '  '); do
  if dpkg -s "$r" >/dev/null 2>&1; then fail "recommended package $r is installed"; fi
done

# Every program loads (no missing library, platform plugin or font) and runs until it is
# stopped or ends by itself without a crash.
programs=(/usr/bin/radio6347 /usr/libexec/radio6347/*)
[ ${#programs[@]} -ge 11 ] || fail "only ${#programs[@]} programs installed"
for p in "${programs[@]}"; do
  missing=$(ldd "$p" | grep 'not found')
  [ -z "$missing" ] || fail "$p: $missing"
  windir=$(mktemp -d)
  cp -r /usr/share/radio6347/data "$windir/mirvo" && mkdir -p "$windir/system32" &&
    mv "$windir/mirvo" "$windir/system32/mirvo"
  out=$(cd "$windir" && WINDIR="$windir" timeout -s TERM 5 "$p" </dev/null 2>&1)
  rc=$?
  case $rc in
    0 | 1 | 2 | 124) ;; # ended by itself (a helper without its caller) or still running
    *) fail "$(basename "$p") ended with $rc: $(tail -n 3 <<<"$out")" ;;
  esac
  if grep -qiE 'error while loading shared libraries|could not (find|load) the Qt platform plugin|QFontDatabase: Cannot find font' <<<"$out"; then
    fail "$(basename "$p"): $(tail -n 3 <<<"$out")"
  fi
  echo "started $(basename "$p") (exit $rc)"
  rm -rf "$windir"
done

# A new user: the first start of the tool fills the user's folders; the menu entry's
# command puts the programs in place and starts the main program (stopped here).
useradd -m radiouser || fail "useradd"
runuser -u radiouser -- env -i HOME=/home/radiouser PATH=/usr/bin:/bin \
  QT_QPA_PLATFORM=offscreen RADIO_AUTOCLOSE_MS=0 bash -c '
  set -u
  fail() { echo "FAIL (fresh root): new user: $*" >&2; exit 1; }
  win=$HOME/.local/share/radio6347
  radio6347 --help >/dev/null || fail "radio6347 --help"
  radio6347 ports || fail "radio6347 ports"
  [ -f "$win/system32/mirvo/CONF_6347.ini" ] || fail "the data folder was not filled"
  [ -f "$win/programs/6347/Image/Grid_6347.png" ] || fail "Image/ was not copied"
  radio6347 dump /nonexistent.dat 2>/dev/null; [ $? = 1 ] || fail "dump of a missing file"
  timeout 10 radio6347 gui >/dev/null 2>&1
  [ -x "$win/programs/6347/PROGMAIN" ] || fail "gui: PROGMAIN not in the main program folder"
  for p in /usr/libexec/radio6347/*_6347; do
    [ -x "$win/system32/mirvo/${p##*/}" ] || fail "gui: ${p##*/} not in the data folder"
  done
  grep -q "^Path=$win/programs/6347\$" "$win/system32/mirvo/CONF_6347.ini" ||
    fail "gui: the first start of the main program did not record its folder"
' || exit 1
echo "ok: every program started; a new user ran radio6347"
