#!/usr/bin/env bash
# The pictures in docs/ must be what screen_svg draws from the program now.
# Usage: pictures_test.sh SCREEN_SVG DOCS_DIRECTORY
set -euo pipefail

tool=$1 docs=$2
fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT

"$tool" "$fresh"
stale=0
for picture in "$fresh"/*.svg; do
  name=$(basename "$picture")
  if command -v xmllint >/dev/null; then
    xmllint --noout "$picture" || {
      echo "FAIL: screen_svg drew $name as malformed XML" >&2
      exit 1
    }
  fi
  if [[ ! -f $docs/$name ]]; then
    echo "FAIL: docs/$name is missing" >&2
    stale=1
  elif ! cmp -s "$picture" "$docs/$name"; then
    echo "FAIL: docs/$name differs from what the program shows now" >&2
    diff "$docs/$name" "$picture" | head -20 >&2 || true
    stale=1
  fi
done
if ((stale)); then
  echo "The pictures are out of date: run scripts/pictures and commit docs/*.svg." >&2
  exit 1
fi
