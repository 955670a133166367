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
. "$(dirname "$0")/driven.sh"
driven_prefix "$prefix"
rm -rf "$work"
mkdir -p "$work/app"
run_driven Conformance 300 "$work/result.txt" "$work/explorer.log" "$(win "$runner")" "$(win "$work/result.txt")" \
  "$(win "$work")" "\"$(win "$program")\" --folder \"$(win "$work/app")\" --map-service http://127.0.0.1:9" \
  "$(win "$sim")" "$(win "$airports")"
echo "conformance: passed"
