#!/usr/bin/env bash
# The main window's conformance scenarios against Quilvane.exe under Wine, driven from
# outside by quilvane-window-conformance inside a Wine virtual desktop (see
# window_conformance.cpp). Passes when every scenario of the result file says ok.
#
#   conformance_test.sh PREFIX WORK RUNNER PROGRAM SIM AIRPORTS
set -euo pipefail
if [ $# -ne 6 ]; then
  echo "usage: $0 PREFIX WORK RUNNER PROGRAM SIM AIRPORTS" >&2
  exit 2
fi
prefix=$1 work=$2 runner=$3 program=$4 sim=$5 airports=$6
here=$(cd "$(dirname "$0")" && pwd)
"$here/../../cmake/wine-run" "$prefix"
export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="
rm -rf "$work"
mkdir -p "$work/app"
win() { winepath -w "$1" 2>/dev/null; }
result=$work/result.txt
wine explorer "/desktop=QuilvaneConformance$$,1024x768" "$(win "$runner")" "$(win "$result")" "$(win "$work")" \
  "\"$(win "$program")\" --folder \"$(win "$work/app")\" --map-service http://127.0.0.1:9" \
  "$(win "$sim")" "$(win "$airports")" </dev/null >"$work/explorer.log" 2>&1 &
explorer=$!
done_() { [ -e "$result" ] && tr -d '\r' <"$result" | tail -n 1 | grep -qx done; }
for _ in $(seq 300); do
  done_ && break
  sleep 1
done
if ! done_; then
  kill "$explorer" 2>/dev/null || true
  echo "conformance: the runner did not finish within 300 s" >&2
  [ -e "$result" ] && tr -d '\r' <"$result" >&2
  exit 1
fi
wait "$explorer" || true
tr -d '\r' <"$result"
if tr -d '\r' <"$result" | grep -q '^FAIL'; then
  echo "conformance: failed" >&2
  exit 1
fi
echo "conformance: passed"
