#!/usr/bin/env bash
# Builds the whole project with AddressSanitizer and UndefinedBehaviorSanitizer and runs every
# test, then every benchmark once. Exits non-zero when any step, test or benchmark fails.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/test"
jobs=$(nproc)

"$root/scripts/install-deps.sh"

cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDOVO_SANITIZE=ON \
  -DDOVO_BUILD_TESTS=ON \
  -DDOVO_BUILD_BENCH=ON
cmake --build "$build" -j "$jobs"

# shellcheck source=scripts/test-env.sh
source "$root/scripts/test-env.sh"

(cd "$build" && ctest --output-on-failure -j "$jobs" --no-tests=error)

# Every benchmark runs once, so that one that no longer sets up fails here.
"$root/scripts/bench-smoke.sh"

# Outside-input readers get a short fuzzing run on top of their tests.
"$root/scripts/fuzz-smoke.sh"
