#!/usr/bin/env bash
# The reference host with texts the code page lacks, its lines fed from a pipe ("pipe") or
# typed at Wine's console in a tmux pane ("terminal"): each text is copied by another program
# and reaches the X clipboard exactly, the session goes on after every such line, the
# listing shows the code page's captions with one entry per text, and a launch of each puts
# the exact text back on the X clipboard. Every check runs; the failures are listed at the end.
# usage: host_unicode.sh pipe|terminal QVHOST_EXE QUIBVAULT_DLL WORK_DIR
set -euo pipefail
mode=$1 host=$2 dll=$3 work=$4
case "$mode" in pipe | terminal) ;; *) echo "usage: $0 pipe|terminal QVHOST_EXE QUIBVAULT_DLL WORK_DIR"; exit 2 ;; esac
# Wine's ANSI code page is then 1252, and the terminal speaks UTF-8.
export LC_ALL=C.UTF-8
rm -rf "$work"
mkdir -p "$work/QuibVault"
cp "$dll" "$work/QuibVault/"
plugin_dir=$(winepath -w "$work/QuibVault")
printf '%s\r\n' "[Information]" "File Identification=QuibVault" "Version=0.5.0.7" "[Settings]" \
  "Quib.Vault.IsEnabled=0" "Quib.MaxNumber=100" "Quib.MaxLength=1000" "Quib.Use.CopyAndPaste=0" \
  "Quib.Sound.Play=0" "Quib.Sound.WavFile=" "Quib.Date.Format=12" >"$work/QuibVault/QuibVault_settings.cfg"

# Each text, as copied, and its caption: the code page's text, "?" for what it lacks. The
# last text the code page holds whole; its quotes and backslashes cross the command line.
texts=(
  "Grüße — “quoted” ✓"
  "Zürich → 東京 😀 naïve"
  "Smørrebrød → ok"
  "→ A"
  "← A"
  'naïve café, say "hi" at C:\dir\'
)
captions=(
  "Grüße — “quoted” ?"
  "Zürich ? ?? ?? naïve"
  "Smørrebrød ? ok"
  "? A"
  "? A"
  'naïve café, say "hi" at C:\dir\'
)

log="$work/session-$mode.log"
failures=()
check() { # DESCRIPTION COMMAND...: notes a failure and goes on
  local what=$1
  shift
  "$@" || failures+=("$what")
}
show_log() { echo "--- session ($mode)"; cat "$log" 2>/dev/null || true; }
fail() { show_log; echo "FAILED: $*"; exit 1; }

if [ "$mode" = pipe ]; then
  start_session() {
    mkfifo "$work/in"
    wine "$host" "$plugin_dir" <"$work/in" >"$log" 2>&1 &
    host_pid=$!
    exec 3>"$work/in"
  }
  stop_session() { kill "$host_pid" 2>/dev/null || true; }
  refresh() { :; }
  say_line() { printf '%s\n' "$1" >&3; }
else
  tmux_socket="$work/tmux.sock"
  on_tmux() { tmux -u -f "$work/tmux.conf" -S "$tmux_socket" "$@"; }
  start_session() {
    printf '%s\n' "set -g history-limit 10000" "set -g remain-on-exit on" >"$work/tmux.conf"
    printf '%s\n' "wine $(printf '%q %q' "$host" "$plugin_dir")" 'echo "qvhost ended with status $?"' \
      >"$work/pane.sh"
    # The pane inherits this script's environment: the display, the Wine prefix, the locale.
    on_tmux new-session -d -x 200 -y 50 "bash $(printf '%q' "$work/pane.sh")"
  }
  stop_session() { on_tmux kill-server 2>/dev/null || true; }
  # The pane's whole text, wrapped lines joined.
  refresh() { on_tmux capture-pane -p -J -S - -E - >"$log" 2>/dev/null || true; }
  say_line() {
    on_tmux send-keys -l -- "$1"
    on_tmux send-keys Enter
  }
fi
trap stop_session EXIT
trap 'show_log; echo "FAILED at line $LINENO"' ERR

# Waits until the output holds pattern (a fixed string) count times.
await() {
  local pattern=$1 count=${2:-1}
  for _ in $(seq 1 150); do
    refresh
    [ "$(grep -cF -- "$pattern" "$log" || true)" -ge "$count" ] && return 0
    sleep 0.2
  done
  fail "no \"$pattern\" (x$count)"
}
until_true() { # COMMAND...: until it succeeds, for at most ten seconds
  for _ in $(seq 1 50); do "$@" && return 0; sleep 0.2; done
  return 1
}
clipboard_holds() { [ "$(timeout 5 xclip -o -selection clipboard 2>/dev/null)" = "$1" ]; }
# A text as the host prints it. NOTE: Wine's console keeps one UTF-16 unit a cell and shows
# each half of a surrogate pair as U+FFFD; a pipe gets the UTF-8 as it is.
shown() {
  if [ "$mode" = terminal ]; then
    printf '%s' "$1" | perl -CSD -pe 's/[^\x{0}-\x{FFFF}]/\x{FFFD}\x{FFFD}/g'
  else
    printf '%s' "$1"
  fi
}
# The captions of the last listing, newest first, one a line.
listing() {
  refresh
  local text last
  text=$(tr -d '\r' <"$log")
  last=$(grep -n 'newest first$' <<<"$text" | tail -n 1 | cut -d: -f1)
  tail -n +"$((last + 1))" <<<"$text" |
    sed -n '/^  [0-9]/!q; s/^  [0-9]*  \(.*\)  (The total length of this quib is [0-9]* characters\.)$/\1/p'
}
listings=0
list_history() {
  say_line "qv"
  listings=$((listings + 1))
  await "newest first" "$listings"
}
not_shut_down() { refresh; ! grep -qF "DoShutDown" "$log"; }

start_session
await 'SupportCheck("vorpapi"): 1'

# Each copy reaches the X clipboard exactly, as the host says, and the session goes on.
copied=0
for text in "${texts[@]}"; do
  say_line ":copy $text"
  copied=$((copied + 1))
  await "Another program copied" "$copied"
  check "the copy of \"$text\" is not on the X clipboard exactly" until_true clipboard_holds "$text"
  check "the host does not say it copied \"$text\"" grep -qF -- "Another program copied \"$(shown "$text")\"." "$log"
done
if [ "$mode" = pipe ]; then
  # A line that is no UTF-8 is the code page's text.
  printf ':copy caf\xe9 latin\n' >&3
  copied=$((copied + 1))
  await "Another program copied" "$copied"
  check "a code page line is not copied as its text" until_true clipboard_holds "café latin"
  texts+=("café latin")
  captions+=("café latin")
fi
check "the session ended on a line it was given" not_shut_down

# One entry per text, newest first, each captioned with the code page's text.
model=()
for ((i = ${#texts[@]} - 1; i >= 0; i--)); do model+=("$i"); done
expected_listing() { for i in "${model[@]}"; do printf '%s\n' "${captions[i]}"; done; }
list_history
check "the listing is not one code page caption per text: got
$(listing)" [ "$(listing)" = "$(expected_listing)" ]

# A launch of each text puts it back exactly; the launched entry becomes the newest. The
# result to launch is found by its caption, the how-manieth of that caption the model says.
launches=0
for ((t = 0; t < ${#texts[@]}; t++)); do
  position=0 rank=0
  for ((p = 0; p < ${#model[@]}; p++)); do
    [ "${model[p]}" = "$t" ] && position=$p && break
    [ "${captions[model[p]]}" = "${captions[t]}" ] && rank=$((rank + 1))
  done
  list_history
  mapfile -t shown_captions < <(listing)
  number=""
  for ((p = 0; p < ${#shown_captions[@]}; p++)); do
    [ "${shown_captions[p]}" = "${captions[t]}" ] || continue
    number=$p
    [ "$rank" -eq 0 ] && break
    rank=$((rank - 1))
  done
  if [ -z "$number" ]; then
    failures+=("no result is captioned \"${captions[t]}\"")
    continue
  fi
  say_line "$number"
  launches=$((launches + 1))
  await "Launching" "$launches"
  check "a launch of \"${texts[t]}\" does not put it back exactly (the clipboard holds \"$(timeout 5 xclip -o -selection clipboard 2>/dev/null || true)\")" \
    until_true clipboard_holds "${texts[t]}"
  model=("$t" "${model[@]:0:position}" "${model[@]:position+1}")
done
check "the session ended on a line it was given" not_shut_down

say_line ":quit"
await "DoShutDown: 1"
if [ "$mode" = terminal ]; then
  await "qvhost ended with status 0"
else
  exec 3>&-
  wait "$host_pid" || true
fi
show_log
if [ ${#failures[@]} -gt 0 ]; then
  printf 'FAILED: %s\n' "${failures[@]}"
  exit 1
fi
echo "host session with Unicode texts ($mode) passed"
