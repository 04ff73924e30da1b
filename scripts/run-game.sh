#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game from the folder that
# holds media/. "proto", anywhere among the arguments, starts the prototype
# instead; the other arguments go to the program in their order ("-f" alone
# gives full screen), so "proto -f" and "-f proto" are the same.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
program=vorlith
args=()
for arg in "$@"; do
  if [[ "$arg" == proto && "$program" == vorlith ]]; then
    program=vorlith_proto
  else
    args+=("$arg")
  fi
done
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build-game" -DVORLITH_TESTS=OFF -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$root/build-game" -j"$(nproc)" --target vorlith vorlith_proto
cd "$root"
exec "$root/build-game/bin/$program" "${args[@]}"
