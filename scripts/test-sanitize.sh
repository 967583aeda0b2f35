#!/usr/bin/env bash
# Builds everything with Clang under AddressSanitizer and UndefinedBehaviorSanitizer in
# build-sanitize/ and runs the whole test suite there; any report fails the run.
# scripts/test.sh calls it after the normal tests; it also runs on its own.
set -euo pipefail
cd "$(dirname "$0")/.."
"$(dirname "$0")/deps.sh"
jobs=$(nproc); ((jobs > 8)) && jobs=8
dir=${NV_SANITIZE_DIR:-build-sanitize}

# The test programs also run while building (to list their tests): the options hold there too.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# -O1 and line tables only keep the build and the run short; the benchmarks are left out.
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_FLAGS_DEBUG="-O1 -gline-tables-only" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" \
  -DNV_SANITIZE=ON -DNV_BENCHMARKS=OFF >/dev/null
cmake --build "$dir" -j "$jobs"
ctest --test-dir "$dir" --output-on-failure -j "$jobs"
