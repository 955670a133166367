# Sourced by the scripts that drive the program's windows from outside under Wine: the
# prefix made ready, Windows paths, and one run of a driver inside a Wine virtual
# desktop, judged by its result file ("ok ..." / "FAIL ..." lines ending with "done";
# the exit codes under Wine prove nothing).

# driven_prefix PREFIX: the Wine prefix ready and Wine quiet.
driven_prefix() {
  "$(dirname "${BASH_SOURCE[0]}")/../../cmake/wine-run" "$1"
  export WINEPREFIX=$1 WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all}
  export WINEDLLOVERRIDES="mscoree,mshtml="
}

# win PATH: the Windows form of a path.
win() { winepath -w "$1" 2>/dev/null; }

# run_driven NAME SECONDS RESULT LOG COMMAND...: runs COMMAND in a virtual desktop,
# waits up to SECONDS for the result file to end with "done", prints it, and fails when
# it did not end or a line says FAIL.
run_driven() {
  local name=$1 seconds=$2 result=$3 log=$4
  shift 4
  wine explorer "/desktop=Quilvane$name$$,1024x768" "$@" </dev/null >"$log" 2>&1 &
  local explorer=$!
  local finished=0
  for _ in $(seq "$seconds"); do
    if [ -e "$result" ] && tr -d '\r' <"$result" | tail -n 1 | grep -qx done; then
      finished=1
      break
    fi
    sleep 1
  done
  if [ $finished -eq 0 ]; then
    kill "$explorer" 2>/dev/null || true
    echo "$name: the driver did not finish within $seconds s" >&2
    [ -e "$result" ] && tr -d '\r' <"$result" >&2
    return 1
  fi
  wait "$explorer" || true
  tr -d '\r' <"$result"
  if tr -d '\r' <"$result" | grep -q '^FAIL'; then
    echo "$name: failed" >&2
    return 1
  fi
}
