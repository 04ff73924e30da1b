#!/usr/bin/env bash
# fuzz_needs_clang.sh SOURCE_DIR BUILD_DIR CC CXX
#
# Configures SOURCE_DIR with VORLITH_FUZZ=ON and a compiler that is not clang:
# the configure step must stop, saying that the fuzz build needs CC=clang
# CXX=clang++ in a fresh folder, instead of leaving a folder that fails to compile.
set -uo pipefail
source_dir="${1:?source dir}"
build_dir="${2:?build dir}"
cc="${3:?C compiler}"
cxx="${4:?C++ compiler}"

rm -rf "$build_dir"
output="$(cmake -S "$source_dir" -B "$build_dir" -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
          -DVORLITH_FUZZ=ON 2>&1)"
status=$?
rm -rf "$build_dir"
if ((status == 0)); then
  echo "FAIL: configuring the fuzz build with $cxx succeeded"
  exit 1
fi
# CMake wraps long messages: the words are looked for across its line breaks.
flat="$(echo "$output" | tr -s ' \n' '  ')"
if [[ "$flat" != *"VORLITH_FUZZ needs clang"* || "$flat" != *"CC=clang CXX=clang++"* ]]; then
  echo "$output" | tail -n 20
  echo "FAIL: the configure step failed without saying that the fuzz build needs CC=clang CXX=clang++"
  exit 1
fi
echo "the configure step stops: $(echo "$flat" | grep -o 'VORLITH_FUZZ needs clang.*clang++')"
