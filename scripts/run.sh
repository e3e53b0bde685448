#!/usr/bin/env bash
# Builds the optimised program and starts it from its own folder.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/release"

"$root/scripts/install-deps.sh"

cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release \
  -DDOVO_SANITIZE=OFF \
  -DDOVO_BUILD_TESTS=OFF \
  -DDOVO_BUILD_BENCH=OFF
cmake --build "$build" -j "$(nproc)"

program="$build/app/Dovozirirure"
if [ ! -x "$program" ]; then
  echo "Built the libraries in $build; the program Dovozirirure is not part of the build yet."
  exit 0
fi

cd "$(dirname "$program")"
exec "$program" "$@"
