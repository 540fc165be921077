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
if [ "$fix" = 1 ]; then
  git ls-files -z -- '*.h' '*.cpp' | xargs -0 -r -n 16 -P "$(nproc)" "$FORMAT" --style=file -i
  exit 0
fi
# --dry-run -Werror reports every line that differs and fails; batches run in parallel.
if ! out=$(git ls-files -z -- '*.h' '*.cpp' |
           xargs -0 -r -n 16 -P "$(nproc)" "$FORMAT" --style=file --dry-run -Werror 2>&1); then
  printf '%s\n' "$out" | grep -oE '^[^:]+\.(h|cpp)' | sort -u | sed 's/^/not formatted: /' >&2
  echo "check-format: files differ from .clang-format (scripts/check-format.sh --fix rewrites them)" >&2
  exit 1
fi
