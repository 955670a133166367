#!/usr/bin/env bash
# The Windows program's windows driven from outside under Wine: quilvane-window-driver
# starts Quilvane.exe inside a Wine virtual desktop, first alone (the key-lock question,
# the settings window's save, tool-tips, the end of the Windows session), then twice
# beside the Win32 quilvane-sim parked with bad realism settings (the warning, the
# status rows, "Test a validation", a lost link; closing under the warning); see
# window_driver.cpp. Passes when every check of the driver's result file says ok.
#
#   window_test.sh PREFIX WORK DRIVER PROGRAM SIM SCENARIO AIRPORTS
set -euo pipefail
if [ $# -ne 7 ]; then
  echo "usage: $0 PREFIX WORK DRIVER PROGRAM SIM SCENARIO AIRPORTS" >&2
  exit 2
fi
prefix=$1 work=$2 driver=$3 program=$4 sim=$5 scenario=$6 airports=$7
. "$(dirname "$0")/driven.sh"
driven_prefix "$prefix"
rm -rf "$work"
mkdir -p "$work/app"
result=$work/result.txt
run_driven Windows 150 "$result" "$work/explorer.log" "$(win "$driver")" "$(win "$result")" \
  "$(win "$work/app/Quilvane.ini")" \
  "\"$(win "$program")\" --folder \"$(win "$work/app")\" --map-service http://127.0.0.1:9" \
  "\"$(win "$sim")\" --scenario \"$(win "$scenario")\" --airports \"$(win "$airports")\" --user-appdata"
tr -d '\r' <"$result" | grep -q '^ok after its closing line' || { echo "window test: incomplete" >&2; exit 1; }
echo "window test: passed"
