#!/usr/bin/env bash
# The bash completion over a sample edition: commands after global options, options of the
# command found there, library file names for product arguments, installed ones for run.
# Usage: completion_test.sh SOURCE_DIR BINARY_DIR
set -euo pipefail
src=$1 bin=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/tools/tarnix-sample" --out "$work/ed" >/dev/null
mkdir -p "$work/bin" "$work/ed/AMBERABA"
ln -s "$bin/src/tarnix" "$work/bin/tarnix"
export PATH="$work/bin:$PATH" HOME=$work XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
. "$src/scripts/completion/tarnix.bash"

failures=0
expect() {  # expect "WORDS BEING TYPED" WORD-THAT-MUST-BE-OFFERED [WORD-THAT-MUST-NOT]
  read -r -a COMP_WORDS <<<"$1"
  [[ $1 == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _tarnix || true
  local offered=" ${COMPREPLY[*]} "
  if [[ $offered != *" $2 "* ]] || { [ -n "${3:-}" ] && [[ $offered == *" $3 "* ]]; }; then
    echo "FAIL: '$1' offered [${COMPREPLY[*]}], wanted $2${3:+ and not $3}"
    failures=$((failures + 1))
  fi
}
expect "tarnix se" search
expect "tarnix --home $work/ed se" search
expect "tarnix --home $work/ed /M sh" show
expect "tarnix --home $work/ed search --n" --name
expect "tarnix --home $work/ed show AMBERA" AMBERABA CLEVERCA
expect "tarnix --home $work/ed contents " CLEVERCA
expect "tarnix --home $work/ed search --file CLEV" CLEVERCA
expect "tarnix --home $work/ed run AM" AMBERABA AMBERAB2
expect "tarnix --home $work/ed network AMBERA" AMBERABA
expect "tarnix --home $work/ed network AMBERABA " on
expect "tarnix marks " export -o
expect "tarnix marks export -" -o
[ "$failures" -eq 0 ] && echo "completion: all cases pass"
exit "$failures"
