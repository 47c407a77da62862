#!/usr/bin/env bash
# Reliability of the real DLL under Wine: a soak of real copies from another process, then
# the viewer-chain and held-clipboard tests. Prints figure lines; exits non-zero on a fault.
# usage: reliability_wine.sh BUILD_DIR [--long [COUNT]]
#   BUILD_DIR  the mingw32 build folder; Wine (WINEPREFIX, DISPLAY) must be set up already
#   --long     soak COUNT copies (10000 unless given) instead of 2000
# The soak's faults are a text recorded twice or out of order and a reported failure; texts
# missed at the pace are a figure, printed by cause (the copier's bunching, the system's delay,
# the race of reading, the plugin's own).
set -uo pipefail
usage() { echo "usage: $0 BUILD_DIR [--long [COUNT]]" >&2; exit 2; }
[ $# -ge 1 ] || usage
build=$1
shift
count=2000
if [ $# -ge 1 ]; then
  [ "$1" = "--long" ] || usage
  count=${2:-10000}
  [ $# -le 2 ] || usage
fi
case $count in '' | *[!0-9]*) usage ;; esac
# The data file counts its entries in 16 bits.
[ "$count" -ge 1 ] && [ "$count" -le 65535 ] || { echo "COUNT must be 1..65535" >&2; exit 2; }

tests=$build/tests/win32
for exe in qv_soak.exe quib_win32_tests.exe qv_test_viewer.exe; do
  [ -f "$tests/$exe" ] || { echo "reliability: $tests/$exe is not built" >&2; exit 2; }
done
faults=0

# Another process copies COUNT distinct texts 10 ms apart while the plugin records.
soak=$(cd "$tests" && wine ./qv_soak.exe "$count" 10000 2>&1)
soak_status=$?
printf '%s\n' "$soak" | grep '^soak:' || printf '%s\n' "$soak"
if [ "$soak_status" -ne 0 ]; then
  echo "reliability: FAULT in the soak"
  faults=$((faults + 1))
fi

# The viewer chain with other programs' viewers, and programs that hold the clipboard.
log=$(mktemp)
(cd "$tests" && wine ./quib_win32_tests.exe --gtest_color=no \
  --gtest_filter='ViewerChain*:HeldClipboard*') >"$log" 2>&1
tests_status=$?
for suite in ViewerChain HeldClipboard; do
  passed=$(grep -E '^\[       OK \] ' "$log" | grep -c "$suite" || true)
  failed=$(grep -E '^\[  FAILED  \] .*\(' "$log" | grep -c "$suite" || true)
  label=$([ "$suite" = ViewerChain ] && echo "viewer chain" || echo "held clipboard")
  echo "$label tests: $passed passed, $failed failed"
done
if [ "$tests_status" -ne 0 ]; then
  grep -E '^\[  FAILED  \] .*\(|Failure|Expected|Which is' "$log" | head -40
  echo "reliability: FAULT in the chain or held-clipboard tests"
  faults=$((faults + 1))
fi
rm -f "$log"
[ "$faults" -eq 0 ]
