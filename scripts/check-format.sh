#!/usr/bin/env bash
# scripts/check-format.sh — checks every tracked .h/.cpp file against .clang-format.
# Prints each file whose layout differs and exits 1 when there is any; exits 0 when all match.
# `scripts/check-format.sh --fix` rewrites the differing files in place instead.
# Needs Debian's clang-format (scripts/install-deps.sh installs it).
set -euo pipefail
cd "$(dirname "$0")/.."
FORMAT="${CLANG_FORMAT:-clang-format}"
if ! command -v "$FORMAT" > /dev/null; then
  echo "check-format: $FORMAT not found (run scripts/install-deps.sh)" >&2
  exit 2
fi
fix=0
if [ "${1:-}" = "--fix" ]; then fix=1; fi
unformatted=()
while IFS= read -r -d '' f; do
  if ! "$FORMAT" --style=file "$f" | cmp -s - "$f"; then
    unformatted+=("$f")
    if [ "$fix" = 1 ]; then "$FORMAT" --style=file -i "$f"; fi
  fi
done < <(git ls-files -z -- '*.h' '*.cpp')
if [ ${#unformatted[@]} -eq 0 ]; then
  exit 0
fi
if [ "$fix" = 1 ]; then
  printf 'reformatted: %s\n' "${unformatted[@]}"
  exit 0
fi
printf 'not formatted: %s\n' "${unformatted[@]}" >&2
echo "check-format: ${#unformatted[@]} file(s) differ from .clang-format (scripts/check-format.sh --fix rewrites them)" >&2
exit 1
