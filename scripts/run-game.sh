#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game from the folder that
# holds media/. Pass "proto" to start the prototype instead; other arguments go
# to the program ("-f" for full screen).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build-game" -DVORLITH_TESTS=OFF -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$root/build-game" -j"$(nproc)" --target vorlith vorlith_proto
program=vorlith
if [[ "${1:-}" == "proto" ]]; then program=vorlith_proto; shift; fi
cd "$root"
exec "$root/build-game/bin/$program" "$@"
