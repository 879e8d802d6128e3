#!/usr/bin/env bash
# The Wine prefix of one test run:
#   wine_prefix.sh setup <state-dir>     a fresh prefix and a wineserver that stays up between tests
#   wine_prefix.sh cleanup <state-dir>   stops that wineserver and removes the prefix
# Headless: no display, no desktop integration, UTF-8 locale (other locales garble non-ASCII
# arguments). Wine's output goes to files: pipes left open by its background processes can hang
# the reader.
set -euo pipefail
action=$1
state=$2
export WINEPREFIX="$state/prefix" HOME="$state/home" TMPDIR="$state/tmp" WINEDEBUG=-all
export LANG=C.UTF-8 LC_ALL=C.UTF-8
export WINEDLLOVERRIDES="winemenubuilder.exe,winebrowser.exe,mscoree,mshtml=d"
unset DISPLAY WAYLAND_DISPLAY

case "$action" in
  setup)
    if [[ -d "$WINEPREFIX" ]]; then wineserver -k >/dev/null 2>&1 || true; fi
    rm -rf "$state"
    mkdir -p "$WINEPREFIX" "$HOME" "$TMPDIR" "$state/logs"
    # Persistent for a minute after its last process: warm for every test, gone by itself if the
    # cleanup never runs. It and the system processes that wineboot starts outlive this script,
    # so none of them may hold the caller's output (ctest waits for it to close).
    wineserver -p60 </dev/null >"$state/logs/wineserver.log" 2>&1
    timeout 150 wineboot --init </dev/null >"$state/logs/wineboot.log" 2>&1
    ;;
  cleanup)
    if [[ -d "$WINEPREFIX" ]]; then
      wineserver -k >/dev/null 2>&1 || true
      timeout 30 wineserver -w >/dev/null 2>&1 || true
    fi
    rm -rf "$WINEPREFIX" "$HOME" "$TMPDIR"
    ;;
  *)
    echo "usage: $0 setup|cleanup <state-dir>" >&2
    exit 64
    ;;
esac
