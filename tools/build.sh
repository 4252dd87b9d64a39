#!/usr/bin/env bash
# Builds the Windows program (mingw-w64) and the Linux build against the
# stand-in, each in its own folder under build/.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
jobs=${JOBS:-$(nproc)}

cmake -S . -B build/win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C build/win32 -j "$jobs"
cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DINSTALL_WINDOWS_BUILD="$top/build/win32" >/dev/null
ninja -C build/native -j "$jobs"
if [ "${1:-}" = "--all" ]; then
    cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DINSTALL_SANITIZE=ON \
          -DINSTALL_WINDOWS_BUILD="$top/build/win32" >/dev/null
    ninja -C build/asan -j "$jobs"
    cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DINSTALL_FUZZ=ON \
          -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
    ninja -C build/fuzz -j "$jobs"
fi
