#!/usr/bin/env bash
# Builds what the tests need and runs every test suite. Exits non-zero on
# any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh --tests
jobs=$(nproc)

section() { echo; echo "=== $* ($(date +%T))"; }

section "Release build and tests"
cmake -S . -B build/tests -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/tests -j "$jobs"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build/tests --output-on-failure -j 2
