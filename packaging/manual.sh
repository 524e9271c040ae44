#!/usr/bin/env bash
# Writes the manual page and the bash completion of radio6347 from the tool's own help:
#   manual.sh TOOL TEMPLATE OUT_DIR VERSION
# Every command that `radio6347 --help` lists gets its section (usage, summary, details
# and options from `radio6347 <command> --help`) and its completion, so a command that
# joins the tool needs no edit here. The options every command accepts are listed once.
# The template (radio6347.1.in) holds the hand-written parts: description, exit status,
# environment, files.
set -euo pipefail
tool=$1 template=$2 out=$3 version=$4
mkdir -p "$out"

mapfile -t commands < <("$tool" --help | awk '/^Commands:/ {on = 1; next}
                                              on && /^  [a-z]/ {print $1; next}
                                              on {exit}')
[ ${#commands[@]} -gt 0 ] || { echo "manual.sh: $tool --help lists no commands" >&2; exit 1; }

# roff text: backslashes and minus signs escaped, a leading dot or quote made harmless.
roff() { sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^[.']/\\\\\\&&/"; }

# Options of a command's help, one a line: name, value and text, separated by the unit
# separator (a value is empty for a switch).
us=$'\x1f'
options() {
  "$tool" "$1" --help | awk '/^Options:/ {on = 1; next}
    on && /^  --/ {
      line = substr($0, 3); split(line, f, " "); name = substr(f[1], 3); value = "";
      rest = substr(line, length(f[1]) + 2);
      if (rest !~ /^  / && f[2] != "") { value = f[2]; rest = substr(rest, length(f[2]) + 1) }
      sub(/^ +/, "", rest); printf "%s\037%s\037%s\n", name, value, rest }'
}

# The options every command has.
common=$(for c in "${commands[@]}"; do options "$c" | cut -f1 | sort -u; done |
         sort | uniq -c | awk -v n=${#commands[@]} '$1 == n {print $2}')
is_common() { grep -qx -- "$1" <<<"$common"; }

option_items() { # command [common|own]
  while IFS=$us read -r name value text; do
    if is_common "$name"; then [ "$2" = common ] || continue; else [ "$2" = own ] || continue; fi
    echo ".TP"
    if [ -n "$value" ]; then
      printf '.BI "\\-\\-%s " "%s"\n' "$(roff <<<"$name")" "$(roff <<<"$value")"
    else
      printf '.B \\-\\-%s\n' "$(roff <<<"$name")"
    fi
    printf '%s\n' "$text" | roff
  done < <(options "$1")
}

sections=$(
  for c in "${commands[@]}"; do
    help=$("$tool" "$c" --help)
    usage=$(sed -n '1s/^Usage: radio6347 [^ ]* *//p' <<<"$help")
    summary=$(sed -n '2p' <<<"$help")
    details=$(awk 'NR > 3 && /^Options:/ {exit} NR > 3 {print}' <<<"$help")
    echo ".SS $c"
    printf '.B radio6347 %s\n' "$c"
    [ -z "$usage" ] || printf '%s\n' "$usage" | roff
    echo ".PP"
    printf '%s.\n' "${summary%.}" | roff
    if [ -n "$(tr -d '[:space:]' <<<"$details")" ]; then
      echo ".PP"
      printf '%s\n' "$details" | sed '/^$/d' | roff
    fi
    option_items "$c" own
  done
)
common_items=$(option_items "${commands[0]}" common)

awk -v version="$version" -v sections="$sections" -v common="$common_items" '
  $0 == "@COMMANDS@" {print sections; next}
  $0 == "@COMMON_OPTIONS@" {print common; next}
  {gsub(/@VERSION@/, version); print}' "$template" >"$out/radio6347.1"

# The bash completion: commands, each command's options, and the values of an option
# where its help names them (a list such as text|csv|json, a port, a file).
{
  echo "# bash completion for radio6347 (written from the tool's help by manual.sh)"
  echo "_radio6347() {"
  echo "  local cur prev words cword"
  echo "  _init_completion || return"
  echo "  if [ \"\$cword\" -eq 1 ]; then"
  echo "    mapfile -t COMPREPLY < <(compgen -W \"${commands[*]} --help\" -- \"\$cur\")"
  echo "    return"
  echo "  fi"
  echo "  local opts=\"\""
  echo "  case \${words[1]} in"
  values=""
  for c in "${commands[@]}"; do
    names=""
    while IFS=$us read -r name value _; do
      names+=" --$name"
      case "$value" in
        "") ;;
        *COMn*) values+="    --$name) mapfile -t COMPREPLY < <(compgen -W \"\$(printf 'COM%s ' {1..16}) \$(ls /dev/ttyUSB* /dev/ttyACM* 2>/dev/null)\" -- \"\$cur\"); return ;;"$'\n' ;;
        *FILE*) values+="    --$name) _filedir; return ;;"$'\n' ;;
        *"|"*) values+="    --$name) mapfile -t COMPREPLY < <(compgen -W \"${value//|/ }\" -- \"\$cur\"); return ;;"$'\n' ;;
        *) values+="    --$name) return ;;"$'\n' ;;
      esac
    done < <(options "$c")
    echo "    $c) opts=\"${names# }\" ;;"
  done
  echo "  esac"
  echo "  case \$prev in"
  [ -z "$values" ] || printf '%s' "$values" | sort -u
  echo "    -o) _filedir; return ;;"
  echo "  esac"
  echo "  if [[ \$cur == -* ]]; then"
  echo "    mapfile -t COMPREPLY < <(compgen -W \"\$opts\" -- \"\$cur\")"
  echo "  else"
  echo "    _filedir"
  echo "  fi"
  echo "}"
  echo "complete -F _radio6347 radio6347"
} >"$out/radio6347.bash-completion"
