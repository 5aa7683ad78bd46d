#!/usr/bin/env bash
# The format documents and their sources point at each other: the clone passes the check, and
# small trees with one broken link each fail it with a message naming the fault.
# Usage: format_docs_test.sh SOURCE_DIR
set -euo pipefail
src=$1
check=$src/scripts/check-format-docs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

"$check" || { echo "FAIL: the clone's format documents and sources do not agree"; failures=1; }

# A tree where docs/formats/thing.md names src/a/thing.* and its header points back.
tree() {
  rm -rf "$work/t" && mkdir -p "$work/t/docs/formats" "$work/t/src/a"
  printf '# Things\n\nRead by `src/a/thing.*`.\n' >"$work/t/docs/formats/thing.md"
  printf '#pragma once\n// Things.\n// The file layout: docs/formats/thing.md.\nint x;\n' >"$work/t/src/a/thing.h"
  printf '#include "a/thing.h"\n' >"$work/t/src/a/thing.cpp"
}
expect() {  # expect WHAT-IS-BROKEN TEXT-THE-MESSAGE-HOLDS (empty: the check passes)
  local out status=0
  out=$("$check" "$work/t" 2>&1) || status=$?
  if [ -z "$2" ] && [ "$status" -ne 0 ]; then
    echo "FAIL: $1: the check failed: $out"
    failures=$((failures + 1))
  elif [ -n "$2" ] && { [ "$status" -eq 0 ] || [[ $out != *"$2"* ]]; }; then
    echo "FAIL: $1: wanted a failure saying '$2', got status $status: $out"
    failures=$((failures + 1))
  fi
}

tree
expect "nothing" ""
tree && rm "$work/t/src/a/thing.h" "$work/t/src/a/thing.cpp"
expect "the source is gone" "names src/a/thing.*, which matches no file"
tree && printf '#pragma once\n// Things.\nint x; // docs/formats/thing.md\n' >"$work/t/src/a/thing.h"
expect "the pointer is outside the header comment" "no header comment of src/a/thing.* names"
tree && printf '# Things\n\nRead by the thing code.\n' >"$work/t/docs/formats/thing.md"
expect "the document names no source" "thing.md: names no source file"
tree && printf '// Other things: docs/formats/other.md.\nint y;\n' >"$work/t/src/a/other.cpp"
expect "a source names a missing document" "src/a/other.cpp: names docs/formats/other.md, which does not exist"

exit $((failures > 0))
