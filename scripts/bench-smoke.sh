#!/usr/bin/env bash
# Runs every benchmark of the test build (build/test, as scripts/test.sh builds it) once, as
# briefly as Google Benchmark allows: a minimum time of 0 s gives one iteration, or the count a
# benchmark fixes itself. It measures nothing worth keeping; it shows that every benchmark still
# sets up and runs. A benchmark whose set-up fails ends its binary with a non-zero status (see
# bench/run_benchmarks.h), and then this script exits non-zero, after running the rest.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/test"
list="$build/benches.txt"
# shellcheck source=scripts/test-env.sh
source "$root/scripts/test-env.sh"

if [ ! -s "$list" ]; then
  echo "No benchmarks listed in $list: build the tests first (scripts/test.sh)"
  exit 1
fi

failed=()
started=$SECONDS
while IFS=$'\t' read -r name binary; do
  [ -n "$name" ] || continue
  echo "Running $name once"
  # Its own standard input, so that it cannot read the rest of the list.
  if ! "$binary" --benchmark_min_time=0 </dev/null; then
    echo "Benchmark $name failed"
    failed+=("$name")
  fi
done < "$list"

echo "Every benchmark run once in $((SECONDS - started)) s"
if [ ${#failed[@]} -gt 0 ]; then
  echo "Failed benchmarks: ${failed[*]}"
  exit 1
fi
