#!/usr/bin/env bash
# Configures and builds the project in build/ (or build-asan/ with --sanitize).
set -euo pipefail
cd "$(dirname "$0")/.."

dir=build
flags=()
if [[ "${1:-}" == "--sanitize" ]]; then
    dir=build-asan
    flags+=(-DTAGDESK_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DTAGDESK_BUILD_BENCH=OFF)
fi

if [[ ! -f "$dir/build.ninja" ]]; then
    cmake -S . -B "$dir" -G Ninja "${flags[@]}"
fi
cmake --build "$dir" --parallel "$(nproc)"
