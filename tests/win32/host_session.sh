#!/usr/bin/env bash
# A scripted session of the reference host from a fresh plugin folder: copies from another
# Win32 program and from X with Wine's notepad in the foreground, searching, narrowing,
# launching with the paste into notepad, switching recording off through its message box,
# the plugin's page, the configuration window closed from the prompt; then a second session
# lists the same history.
# usage: host_session.sh QVHOST_EXE QUIBVAULT_DLL TEST_VIEWER_EXE WORK_DIR
set -euo pipefail
host=$1 dll=$2 viewer=$3 work=$4
rm -rf "$work"
mkdir -p "$work/QuibVault"
cp "$dll" "$work/QuibVault/"
plugin_dir=$(winepath -w "$work/QuibVault")
printf '%s\r\n' "[Information]" "File Identification=QuibVault" "Version=0.5.0.7" "[Settings]" \
  "Quib.Vault.IsEnabled=0" "Quib.MaxNumber=100" "Quib.MaxLength=1000" "Quib.Use.CopyAndPaste=1" \
  "Quib.Sound.Play=0" "Quib.Sound.WavFile=" "Quib.Date.Format=12" >"$work/QuibVault/QuibVault_settings.cfg"

log="$work/session-1.log"
pids=()
stop_all() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap stop_all EXIT
trap 'echo "--- session"; cat "$log" 2>/dev/null; echo "FAILED at line $LINENO"' ERR
fail() { echo "--- session"; cat "$log"; echo "FAILED: $*"; exit 1; }
# Waits until the log holds pattern (a fixed string) count times.
await() {
  local pattern=$1 count=${2:-1}
  for _ in $(seq 1 150); do
    [ "$(grep -cF -- "$pattern" "$log" || true)" -ge "$count" ] && return 0
    sleep 0.2
  done
  fail "no \"$pattern\" (x$count)"
}

# Wine's notepad: the source of the copies and the target of the paste.
wine notepad >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 1 50); do wine "$viewer" edit-text Notepad >/dev/null 2>&1 && break; sleep 0.3; done

start_session() {
  rm -f "$work/in"
  mkfifo "$work/in"
  wine "$host" "$plugin_dir" <"$work/in" >"$log" 2>&1 &
  host_pid=$!
  pids+=("$host_pid")
  exec 3>"$work/in"
  await 'SupportCheck("vorpapi"): 1'
}
say_line() { printf '%s\n' "$1" >&3; }

start_session
first="first copy $$" second="second copy $$" from_x="copied on the X side $$"
wine "$host" --copy "$first" || fail "the other program could not copy"
wine "$host" --copy "$second" || fail "the other program could not copy"
# Both copies are recorded before the X side copies.
say_line "qv"
await "2 results, newest first"
printf '%s' "$from_x" | timeout 8 xclip -quiet -selection clipboard -i &
# Wine takes in X's clipboard about every two seconds; a busy machine takes longer.
for attempt in 1 2 3 4 5 6; do
  sleep 2
  say_line "qv"
  await "newest first" "$((attempt + 1))"
  grep -qF "3 results, newest first" "$log" && break
done
await "3 results, newest first"
grep -A3 "3 results" "$log" | sed -n 2p | grep -qF "$from_x" || fail "the X copy is not the newest"
grep -A3 "3 results" "$log" | sed -n 4p | grep -qF "$first" || fail "the first copy is not the oldest"

say_line "qv SECOND copy"
await "1 result of 3"
grep -A1 "1 result of 3" "$log" | grep -qF "1  $second" || fail "narrowing"

say_line "1"
await "[pasted with Ctrl+V into"
# until COMMAND succeeds, for at most ten seconds
until_true() {
  for _ in $(seq 1 50); do "$@" && return 0; sleep 0.2; done
  return 1
}
clipboard_holds() { [ "$(timeout 5 xclip -o -selection clipboard 2>/dev/null)" = "$1" ]; }
notepad_holds() { wine "$viewer" edit-text Notepad 2>/dev/null | grep -qF "$1"; }
until_true clipboard_holds "$second" || fail "the clipboard does not hold the launched text"
until_true notepad_holds "$second" || fail "notepad did not receive the paste"

say_line "qv \`t"
await "[message box] Stop Recording?"
say_line "No"
await '[search set to "qv `"]'
say_line "qv \`t"
await "[message box] Stop Recording?" 2
say_line "yes"
await "[host window hidden]"
wine "$host" --copy "not recorded $$"
say_line "qv"
await "3 results, newest first" 2
say_line "qv about"
await "Recording = OFF"
say_line "qv \`p"
await "[configuration window open on a display nobody sees"
say_line ""
await "[host window shown]"
say_line ":quit"
await "DoShutDown: 1"
wait "$host_pid" || true
exec 3>&-

data="$work/QuibVault/quibvault_data.dat"
for text in "$first" "$second" "$from_x"; do grep -aqF "$text" "$data" || fail "not saved: $text"; done
grep -aqF "not recorded $$" "$data" && fail "recorded while recording was off"
grep -aqF "notepad.exe" "$data" || fail "notepad.exe is not the source"
listed=$(grep -A3 "3 results" "$log" | tail -3)

# A new session lists the same history.
first_log=$log
log="$work/session-2.log"
start_session
say_line "qv"
await "3 results, newest first"
[ "$(grep -A3 "3 results" "$log" | tail -3)" = "$listed" ] || fail "the next session lists another history"
exec 3>&-
wait "$host_pid" || true
cat "$first_log" "$log"
echo "host session passed"
