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

cd "$build/app"
exec ./Dovozirirure "$@"
