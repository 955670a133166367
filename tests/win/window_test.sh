#!/usr/bin/env bash
# The Windows program's windows driven from outside under Wine: quilvane-window-driver
# starts Quilvane.exe inside a Wine virtual desktop, first alone (the key-lock question,
# the settings window's save, the main window's place), then beside the Win32
# quilvane-sim parked with bad realism settings (the warning, "Test a validation"); see
# window_driver.cpp. Passes when every check of the driver's result file says ok; the
# exit codes under Wine prove nothing.
#
#   window_test.sh PREFIX WORK DRIVER PROGRAM SIM SCENARIO AIRPORTS
set -euo pipefail
if [ $# -ne 7 ]; then
  echo "usage: $0 PREFIX WORK DRIVER PROGRAM SIM SCENARIO AIRPORTS" >&2
  exit 2
fi
prefix=$1 work=$2 driver=$3 program=$4 sim=$5 scenario=$6 airports=$7
here=$(cd "$(dirname "$0")" && pwd)
"$here/../../cmake/wine-run" "$prefix"
export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="
rm -rf "$work"
mkdir -p "$work/app"
win() { winepath -w "$1" 2>/dev/null; }
result=$work/result.txt
wine explorer "/desktop=QuilvaneWindows$$,1024x768" "$(win "$driver")" "$(win "$result")" "$(win "$work/app/Quilvane.ini")" \
  "\"$(win "$program")\" --folder \"$(win "$work/app")\" --map-service http://127.0.0.1:9" \
  "\"$(win "$sim")\" --scenario \"$(win "$scenario")\" --airports \"$(win "$airports")\" --user-appdata" \
  </dev/null >"$work/explorer.log" 2>&1 &
explorer=$!
done_() { [ -e "$result" ] && tr -d '\r' <"$result" | tail -n 1 | grep -qx done; }
for _ in $(seq 150); do
  done_ && break
  sleep 1
done
if ! done_; then
  kill "$explorer" 2>/dev/null || true
  echo "window test: the driver did not finish within 150 s" >&2
  [ -e "$result" ] && tr -d '\r' <"$result" >&2
  exit 1
fi
wait "$explorer" || true
tr -d '\r' <"$result"
if tr -d '\r' <"$result" | grep -q '^FAIL'; then
  echo "window test: failed" >&2
  exit 1
fi
tr -d '\r' <"$result" | grep -q '^ok the warning does not come back' || { echo "window test: incomplete" >&2; exit 1; }
echo "window test: passed"
