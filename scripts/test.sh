#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs the whole test suite. The last line is ctest's summary.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build="$root/build/test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNEL_SANITIZE=ON >/dev/null
cmake --build "$build"
# The leak checker's walk of dynamically loaded thread-local blocks can crash at exit once the
# GL driver (which keeps such blocks) is loaded; the libraries that hold them are not ours.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

# The player's own data folder, as the game would choose it; no test may change it.
player_data() {
    if [ -n "${TARNEL_DATA_DIR:-}" ]; then echo "$TARNEL_DATA_DIR"
    elif [ -n "${XDG_DATA_HOME:-}" ] && [ "${XDG_DATA_HOME#/}" != "$XDG_DATA_HOME" ]; then echo "$XDG_DATA_HOME/tarnel"
    else echo "${HOME:-/nonexistent}/.local/share/tarnel"
    fi
}
fingerprint() {
    local dir=$1
    if [ -e "$dir" ]; then
        (cd "$dir" && find . -printf '%y %p %s %T@\n' | sort && find . -type f -exec sha256sum {} + | sort)
    else
        echo absent
    fi
}
player_dir=$(player_data)
before=$(fingerprint "$player_dir")
# Each test process makes its own data folder under this root (tests/support/TestDataFolder.cpp).
rm -rf "$build/test-data"
mkdir -p "$build/test-data"

cd "$build"
status=0
ctest --output-on-failure -j "$(nproc)" "$@" || status=$?

if [ "$(fingerprint "$player_dir")" != "$before" ]; then
    echo "The test run changed the player's data folder $player_dir" >&2
    status=1
fi
exit "$status"
