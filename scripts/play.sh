#!/usr/bin/env bash
# Installs what is missing, builds an optimised game and starts it. Extra arguments go to tarnel.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARNEL_TESTS=OFF >/dev/null
cmake --build "$root/build/release" --target tarnel
exec "$root/build/release/app/tarnel" "$@"
