#!/usr/bin/env bash
# Checks that C++ files are laid out as .clang-format says. With no argument every tracked file
# is checked (a few seconds); with a revision, only the files changed since it. Exits non-zero
# and names each file that drifts; `clang-format -i FILE` mends it.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

"$root/scripts/install-deps.sh"

if [ $# -gt 0 ]; then
  mapfile -t files < <(git diff --name-only --diff-filter=d "$1" -- '*.cpp' '*.h')
else
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
fi

if [ ${#files[@]} -eq 0 ]; then
  exit 0
fi

# One clang-format per core, a batch of files each.
printf '%s\0' "${files[@]}" |
  xargs -0 -n 32 -P "$(nproc)" clang-format --dry-run --Werror
