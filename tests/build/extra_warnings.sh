#!/usr/bin/env bash
# extra_warnings.sh SOURCE_DIR BUILD_DIR CC CXX
#
# Configures SOURCE_DIR in BUILD_DIR as a player would (no tests, the default
# options) with warnings that the code does not keep clean of (-Wpadded,
# -Wconversion, as a newer compiler might add), builds vorlith and
# vorlith_proto, and checks that the compiler did warn and both programs were
# built all the same.
set -uo pipefail
source_dir="${1:?source dir}"
build_dir="${2:?build dir}"
cc="${3:?C compiler}"
cxx="${4:?C++ compiler}"

rm -rf "$build_dir"
log="$build_dir.log"
if ! cmake -S "$source_dir" -B "$build_dir" -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
     -DVORLITH_TESTS=OFF -DCMAKE_BUILD_TYPE=Release \
     "-DCMAKE_CXX_FLAGS=-Wpadded -Wconversion" >"$log" 2>&1; then
  tail -n 30 "$log"
  echo "FAIL: configuring failed"
  exit 1
fi
cmake --build "$build_dir" -j4 --target vorlith vorlith_proto >>"$log" 2>&1
status=$?
warnings="$(grep -c 'warning:' "$log")"
echo "$warnings compiler warnings"
if ((status != 0)); then
  grep -m 20 -E 'error|warning:' "$log"
  echo "FAIL: the programs did not build with extra warning flags"
  exit 1
fi
((warnings > 0)) || { echo "FAIL: the extra flags gave no warning, so this checked nothing"; exit 1; }
for p in vorlith vorlith_proto; do
  [[ -x "$build_dir/bin/$p" ]] || { echo "FAIL: no $p"; exit 1; }
done
rm -rf "$build_dir" "$log"
echo "both programs built despite the warnings"
