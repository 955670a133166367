#!/usr/bin/env bash
# A whole leg under Wine, unattended: Quilvane.exe --folder DIR --auto-baton
# --exit-after-report against the Win32 quilvane-sim flying a short hop, both in one
# Wine virtual desktop. Passes when the program ended by itself after the leg, and the
# flight log and the JPEG it names are there, the log says the leg was validated and
# quilvane-verify accepts its Validation-ID. Wine may exit 0 for a program it could not
# run, so every step is judged by the files it leaves, not by exit codes.
#
#   whole_leg_test.sh PREFIX WORK RUNNER SIM PROGRAM VERIFY SCENARIO AIRPORTS
# Needs DISPLAY (scripts/wine-test runs it on its own Xvfb screen).
set -euo pipefail
if [ $# -ne 8 ]; then
  echo "usage: $0 PREFIX WORK RUNNER SIM PROGRAM VERIFY SCENARIO AIRPORTS" >&2
  exit 2
fi
prefix=$1 work=$2 runner=$3 sim=$4 program=$5 verify=$6 scenario=$7 airports=$8
here=$(cd "$(dirname "$0")" && pwd)
"$here/../../cmake/wine-run" "$prefix"
export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="

rm -rf "$work"
# The application folder's name holds a letter beyond ASCII and a blank, as a pilot's
# folder may: every path the program makes must keep them. (The flight log names the
# image in the Windows code page, so the letter is one that page holds.)
app="$work/app Zürich"
mkdir -p "$app"
# The window reduced while the pointer is elsewhere (the screen's pointer rests at its
# middle, away from the window's place), as a pilot who flies with it reduced has it:
# the leg's clicks and cycles then meet the reduce/expand step's event pump.
printf '[Settings]\r\nReduceNoFocus=1\r\n[Windows]\r\nLeft$frmMain=10\r\nTopfrmMain=10\r\n' >"$app/Quilvane.ini"
win() { winepath -w "$1" 2>/dev/null; }
result=$work/result.txt

# The leg takes about a minute and a half of flying; the program gets four.
program_line="\"$(win "$program")\" --folder \"$(win "$app")\" --auto-baton --exit-after-report --map-service http://127.0.0.1:9"
sim_line="\"$(win "$sim")\" --scenario \"$(win "$scenario")\" --airports \"$(win "$airports")\" --autostart 3 --user-appdata"
# Depending on the Wine version the desktop's explorer returns at once or once the
# runner has ended; either way the runner's result file tells when the leg is over.
wine explorer "/desktop=QuilvaneLeg$$,1024x768" "$(win "$runner")" "$(win "$result")" "$(win "$work/sim.log")" 240 \
  "$sim_line" "$program_line" </dev/null >"$work/explorer.log" 2>&1 &
explorer=$!
finished() {
  # The runner writes Windows line ends.
  [ -e "$result" ] && tr -d '\r' <"$result" | tail -n 1 | grep -qx done
}

fail() {
  echo "whole leg: $1" >&2
  kill "$explorer" 2>/dev/null || true
  for file in "$result" "$work/sim.log"; do
    [ -e "$file" ] && { echo "--- $file" >&2; cat "$file" >&2; }
  done
  find "$app" -type f -name '*.TXT' -newer "$work/explorer.log" -exec sh -c 'echo "--- $1"; cat "$1"' _ {} \; >&2 || true
  exit 1
}

for _ in $(seq 330); do
  if finished; then
    break
  fi
  sleep 1
done
finished || fail "the runner did not finish within 330 s"
wait "$explorer" || true
tr -d '\r' <"$result"
tr -d '\r' <"$result" | grep -qx "program-exit 0" || fail "the program did not end by itself after the leg"

log=$(find "$app/OUTPUT" -maxdepth 2 -name 'FlightLog_*.TXT' | head -n 1)
[ -n "$log" ] || fail "no flight log in $app/OUTPUT"
echo "flight log: $log"
# The log is written in the Windows code page (the prefix's is 1252).
text=$(iconv -f WINDOWS-1252 -t UTF-8 "$log" | tr -d '\r') || fail "the log is not in the Windows code page"
grep -A 5 '^Summary:' <<<"$text" | grep -q 'Valid: *VALIDATED' || fail "the leg is not validated"
grep -q '^Flight Simulator: *FS2004' <<<"$text" || fail "the log does not name FS2004"

# The image the log names, as a Windows path, is a real JPEG beside it.
named=$(grep -A 1 '^Validation-Graphic:' <<<"$text" | tail -n 1)
image=$(winepath -u "$named" 2>/dev/null)
[ -s "$image" ] || fail "the image the log names ($named) is missing"
file "$image" | grep -q 'JPEG image data' || fail "$image is not a JPEG"
identify "$image" || fail "$image cannot be read"

# The window flew reduced and closed itself: its place is saved as the expanded window's,
# where it opened, not lower by the title bar.
# (The test wrote the file in plain ASCII above, and Windows keeps a file's encoding.)
settings=$(tr -d '\r' <"$app/Quilvane.ini")
grep -q '^TopfrmMain=10$' <<<"$settings" || fail "the main window's place moved: $(grep frmMain <<<"$settings" | tr '\n' ' ')"

verdict=$(wine "$verify" "$(win "$log")" 2>&1 </dev/null) || fail "quilvane-verify rejected the log: $verdict"
echo "$verdict"
echo "$verdict" | grep -q ': match (Validation-ID' || fail "quilvane-verify said nothing about a match"
echo "whole leg: passed"
