#!/usr/bin/env bash
# Builds every libFuzzer target with clang in build/fuzz and runs each one for a bounded time on
# a freshly written seed corpus. Exits non-zero when a target finds a crash, leak or hang; the
# input that did it is kept in build/fuzz/artifacts-<target>.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/fuzz"
seconds=${DOVO_FUZZ_SECONDS:-30}

# The Qt-free folders: everything that reads outside input lives there.
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDOVO_FUZZ=ON \
  -DDOVO_ONLY="colour;dataset;foundation;meterlink;wifi" \
  -DDOVO_SANITIZE=OFF \
  -DDOVO_BUILD_TESTS=OFF \
  -DDOVO_BUILD_BENCH=OFF
cmake --build "$build" -j "$(nproc)" --target fuzzers

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

while IFS=$'\t' read -r name fuzzer seeds; do
  [ -n "$name" ] || continue
  corpus="$work/$name"
  mkdir -p "$corpus" "$work/artifacts-$name"
  if [ "$seeds" != "-" ]; then
    "$seeds" "$corpus"
  fi
  # The CSV import reads whole files of up to 64 MiB: its inputs may grow large enough for a
  # reading slower than linear to show as a time-out.
  max_len=16384
  [ "$name" = csv_import_fuzzer ] && max_len=1048576
  echo "Fuzzing $name for ${seconds}s"
  if ! "$fuzzer" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$work/artifacts-$name/" "$corpus"; then
    echo "Fuzz target $name failed"
    rm -rf "$build/artifacts-$name"
    cp -r "$work/artifacts-$name" "$build/artifacts-$name" || true
    exit 1
  fi
done < "$build/fuzzers.txt"
