#!/usr/bin/env bash
# Capture pace: another Win32 program copies 500 distinct texts on a schedule while the
# reference host runs the plugin, beside a bare clipboard viewer in the same chain; and the
# peer, CopyQ, fed the same paces by xclip on the same X display. Prints each run's samples and
# the figures to make of them (bench/stats.py) on standard output, progress on standard error;
# never fails on time.
#
# usage: bench/capture_pace.sh BUILD_DIR RUNS [SLOW_RUNS]
#   BUILD_DIR  the mingw32 build folder (qv_test_viewer, qv_bare_viewer); the plugin and the
#              host come from the dist folder it was configured with
#   RUNS       runs per figure at 100 ms and faster (at least 5)
#   SLOW_RUNS  runs at 300 ms, the peer's reference pace (default RUNS; 150 s per run and tool)
# DISPLAY and WINEPREFIX must be set (scripts/bench sets both, on a private Xvfb and prefix).
set -euo pipefail

usage() {
  echo "usage: bench/capture_pace.sh BUILD_DIR RUNS [SLOW_RUNS]" >&2
  exit 2
}
if [ $# -lt 2 ] || [ $# -gt 3 ]; then usage; fi
case "$2:${3:-1}" in *[!0-9:]* | :* | *:) usage ;; esac
runs=$2
slow_runs=${3:-$runs}
if [ "$runs" -lt 1 ] || [ "$slow_runs" -lt 1 ]; then usage; fi
if [ -z "${DISPLAY:-}" ] || [ -z "${WINEPREFIX:-}" ]; then
  echo "capture_pace.sh: DISPLAY and WINEPREFIX must be set" >&2
  exit 2
fi

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "$1" && pwd)
dist=$(sed -n 's/^QUIB_DIST_DIR:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
dist=${dist:-$root/dist}
host_exe=$dist/qvhost.exe
dll=$dist/QuibVault/QuibVault.dll
copier_exe=$build/tests/win32/qv_test_viewer.exe
bare_exe=$build/tests/win32/qv_bare_viewer.exe
for file in "$host_exe" "$dll" "$copier_exe" "$bare_exe"; do
  [ -f "$file" ] || { echo "capture_pace.sh: $file is missing; build the mingw32 preset" >&2; exit 1; }
done
have_copyq=yes
command -v copyq >/dev/null && command -v xclip >/dev/null || have_copyq=""

readonly count=500
# Paces in microseconds; 0 is flat out. The peer's reference pace comes first.
readonly slow_pace=300000
readonly paces=(100000 10000 5000 1000 0)
readonly bridge_copies=10 bridge_pace=300000
# A run ends this long after the last new text when the last copy is not seen.
readonly idle_ms=3000

work=$(mktemp -d "${TMPDIR:-/tmp}/quib-capture-pace.XXXXXX")
# What runs now, by id: processes, and the process groups of the xclip copiers (xclip leaves
# a child per copy). An id leaves the list once stopped, before it could be handed out again.
pids=()
groups=()
say() { printf '%s\n' "$*" >&2; }
without() {
  local item=$1 kept=() other
  shift
  for other in "$@"; do [ "$other" = "$item" ] || kept+=("$other"); done
  [ ${#kept[@]} -eq 0 ] || printf '%s\n' "${kept[@]}"
}

stop_pid() {
  local pid=$1
  if kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 1 30); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
  fi
  wait "$pid" 2>/dev/null || true
  mapfile -t pids < <(without "$pid" "${pids[@]}")
}
stop_group() {
  kill -TERM -- "-$1" 2>/dev/null || true
  mapfile -t groups < <(without "$1" "${groups[@]}")
}
cleanup() {
  local pid group
  for pid in "${pids[@]}"; do stop_pid "$pid"; done
  for group in "${groups[@]}"; do stop_group "$group"; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

windows_path() { printf 'Z:%s' "${1//\//\\}"; }
now_us() { local t=$EPOCHREALTIME; echo "${t/./}"; }
pace_name() { if [ "$1" -eq 0 ]; then echo "flat out"; else echo "$(($1 / 1000)) ms"; fi; }
pace_tag() { if [ "$1" -eq 0 ]; then echo "flat"; else echo "$(($1 / 1000))ms"; fi; }

# await FILE PATTERN SECONDS: waits until FILE holds a line matching PATTERN (grep -E).
await() {
  local file=$1 pattern=$2 tenths=$(($3 * 10))
  for _ in $(seq 1 "$tenths"); do
    grep -qE -- "$pattern" "$file" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# wait_for PID SECONDS: waits for a child to end; stops it when it takes longer.
wait_for() {
  local pid=$1 tenths=$(($2 * 10))
  for _ in $(seq 1 "$tenths"); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  stop_pid "$pid"
}

# sample NAME VALUE: one run's measurement; "-" (nothing to measure) is none.
sample() { [ "$2" = - ] || printf 'sample\t%s\t%s\n' "$1" "$2"; }
# figure SECTION CASE NAME UNIT REFERENCE REFERENCE_NAME TARGET NOTE STYLE: a row of medians.
figure() { local IFS=$'\t'; printf 'figure\t%s\n' "$*"; }

# Counts the texts "PREFIX 00001".."PREFIX 00500" among the lines on standard input, oldest
# first: "<distinct> <1 when in order, else 0> <the last one's line>".
tally() {
  awk -v prefix="$1 " '
    index($0, prefix) == 1 {
      n = substr($0, length(prefix) + 1) + 0
      if (n < 1 || seen[n]++) next
      distinct++
      if (n < highest) disorder = 1
      if (n > highest) highest = n
      last = $0
    }
    END { printf "%d %d %s\n", distinct, !disorder, last }'
}

source "$(dirname "${BASH_SOURCE[0]}")/../tests/support/settings_file.sh"
settings_file() { quib_settings_file "$1" MaxNumber=9999 Use.CopyAndPaste=1 Date.Format=0; }

# ---- QuibVault under the reference host, beside the bare viewer ----

# The host on a fresh plugin folder, watching the history; sets host_pid, host_log, host_fd.
start_host() {
  local dir=$1
  mkdir -p "$dir/QuibVault"
  cp "$dll" "$dir/QuibVault/QuibVault.dll"
  # The history must hold every copy: the default maximum is 100.
  settings_file "$dir/QuibVault/QuibVault_settings.cfg"
  mkfifo "$dir/in"
  host_log=$dir/host.log
  wine "$host_exe" "$(windows_path "$dir/QuibVault")" --watch <"$dir/in" >"$host_log" 2>&1 &
  host_pid=$!
  pids+=("$host_pid")
  exec {host_fd}>"$dir/in"
  await "$host_log" '^watch frequency=' 60 || { say "the host did not start the plugin"; cat "$host_log" >&2; return 1; }
}

stop_host() {
  printf ':quit\n' 1>&"$host_fd" || true
  await "$host_log" '^DoShutDown' 60 || say "the host did not shut the plugin down"
  exec {host_fd}>&-
  wait_for "$host_pid" 30
}

# Waits until the host's history holds last_text, or idle_ms pass without a change.
await_history() {
  local last_text=$1 lines size=-1
  local quiet_since
  quiet_since=$(now_us)
  for _ in $(seq 1 3000); do
    [ "$(grep '^watch ' "$host_log" | tail -n 1 | cut -d' ' -f4-)" = "$last_text" ] && return 0
    lines=$(wc -l <"$host_log")
    if [ "$lines" != "$size" ]; then
      size=$lines
      quiet_since=$(now_us)
    elif [ $(($(now_us) - quiet_since)) -ge $((idle_ms * 1000)) ]; then
      return 0
    fi
    sleep 0.1
  done
}

# run_quibvault PACE_US TAG: result := "<texts> <in order> <ms> <bare texts> <bare in order> <bare ms>"
# (ms from the first copy until the last new text was in; "-" when none was). The run
# functions set result rather than print it: a subshell would lose the ids of what they start.
run_quibvault() {
  local pace=$1 tag=$2 dir=$work/$2 prefix=$2
  result="0 0 - 0 0 -"
  start_host "$dir" || return 0
  wine "$bare_exe" "$prefix" "$count" "$idle_ms" >"$dir/bare.log" 2>&1 &
  local bare_pid=$!
  pids+=("$bare_pid")
  await "$dir/bare.log" '^ready' 60 || say "the bare viewer did not join the chain"
  wine "$copier_exe" burst "$count" "$pace" "$prefix" 1000 >"$dir/burst.log" 2>&1 &
  local copier_pid=$!
  pids+=("$copier_pid")
  wait_for "$copier_pid" 600
  wait_for "$bare_pid" 60
  await_history "$(printf '%s %05d' "$prefix" "$count")"
  stop_host

  local first frequency
  first=$(sed -n 's/^first=\([0-9]*\) .*/\1/p' "$dir/burst.log")
  frequency=$(sed -n 's/.* frequency=\([0-9]*\).*/\1/p' "$dir/burst.log")
  [ -n "$first" ] || { say "the copier printed no times"; cat "$dir/burst.log" >&2; return 0; }
  grep -q 'failed=0' "$dir/burst.log" || say "$tag: $(grep -o 'failed=[0-9]*' "$dir/burst.log") copies failed"
  local texts in_order last_text ticks ms
  read -r texts in_order last_text < <(sed -n 's/^entry //p' "$host_log" | tally "$prefix")
  ticks=$(awk -v text="$last_text" '$1 == "watch" && $2 ~ /^[0-9]+$/ {
      line = $0; sub(/^watch [0-9]+ [0-9]+ /, "", line)
      if (line == text) { print $2; exit } }' "$host_log")
  ms=$(awk -v t="$ticks" -v f="$first" -v q="$frequency" 'BEGIN { if (t == "") print "-"; else printf "%.3f", (t - f) * 1000 / q }')

  local seen bare_order bare_last bare_ms
  seen=$(sed -n 's/^seen=\([0-9]*\).*/\1/p' "$dir/bare.log")
  bare_order=$(sed -n 's/.* in_order=\([01]\).*/\1/p' "$dir/bare.log")
  bare_last=$(sed -n 's/.* last=\([0-9]*\).*/\1/p' "$dir/bare.log")
  bare_ms=$(awk -v t="${bare_last:-}" -v f="$first" -v q="$frequency" -v n="${seen:-0}" \
    'BEGIN { if (t == "" || n == 0) print "-"; else printf "%.3f", (t - f) * 1000 / q }')
  result="$texts $in_order $ms ${seen:-0} ${bare_order:-0} $bare_ms"
}

# run_bridge TAG: X copies into Wine: result := how many the plugin records.
run_bridge() {
  local dir=$work/$1 prefix=$1
  result=0
  start_host "$dir" || return 0
  xclip_burst "$dir" "$prefix" "$bridge_copies" "$bridge_pace"
  # Time for Wine's X bridge to take in the last copy (it has been seen to take two seconds).
  sleep 3
  stop_host
  stop_group "$copier_group"
  result=$(sed -n 's/^entry //p' "$host_log" | tally "$prefix" | cut -d' ' -f1)
}

# ---- CopyQ, fed by xclip ----

# xclip_burst DIR PREFIX COUNT PACE_US: copies COUNT texts with xclip on a schedule from the
# first copy, each copy once the previous one owns the selection, as the Win32 copier does.
# Writes "<first µs> <last µs>" (wall clock) to DIR/copier.log; sets copier_group.
xclip_burst() {
  local dir=$1 prefix=$2 n=$3 pace=$4 i
  mkdir -p "$dir/texts"
  for ((i = 1; i <= n; i++)); do printf '%s %05d' "$prefix" "$i" >"$dir/texts/$i"; done
  # A session of its own: each xclip leaves a child that owns the selection until the next
  # copy takes it, and the whole group is stopped by its id.
  # shellcheck disable=SC2016 # the copier's own variables
  setsid bash -c '
    dir=$1 n=$2 pace=$3
    exec 3<> <(:)
    t=$EPOCHREALTIME; first=${t/./}
    for ((i = 1; i <= n; i++)); do
      due=$((first + (i - 1) * pace))
      t=$EPOCHREALTIME; now=${t/./}
      if [ "$now" -lt "$due" ]; then
        wait_us=$((due - now))
        read -t "$((wait_us / 1000000)).$(printf "%06d" $((wait_us % 1000000)))" -u 3 || true
      fi
      xclip -selection clipboard -i "$dir/texts/$i" 2>/dev/null || true
    done
    t=$EPOCHREALTIME; echo "$first ${t/./}"' copier "$dir" "$n" "$pace" >"$dir/copier.log" &
  copier_group=$!
  groups+=("$copier_group")
  wait "$copier_group" || true
}

copyq_env() {
  env COPYQ_SETTINGS_PATH="$1/settings" XDG_CONFIG_HOME="$1/config" XDG_DATA_HOME="$1/data" \
    XDG_CACHE_HOME="$1/cache" XDG_RUNTIME_DIR="$1/run" COPYQ_SESSION_NAME=quibbench QT_QPA_PLATFORM=xcb \
    "${@:2}"
}

# run_copyq PACE_US TAG: result := "<texts> <in order> <ms> <copies took ms>".
run_copyq() {
  local pace=$1 dir=$work/$2 prefix=$2
  result="0 0 - -"
  mkdir -p "$dir/run"
  chmod 700 "$dir/run"
  copyq_env "$dir" copyq >"$dir/server.log" 2>&1 &
  local server_pid=$! child
  pids+=("$server_pid")
  local ready=""
  for _ in $(seq 1 100); do
    copyq_env "$dir" copyq size >/dev/null 2>&1 && { ready=yes; break; }
    sleep 0.2
  done
  [ -n "$ready" ] || { say "CopyQ did not start"; stop_pid "$server_pid"; return 0; }
  # Its clipboard monitor is a process of its own.
  for child in $(pgrep -P "$server_pid" || true); do pids+=("$child"); done
  copyq_env "$dir" copyq config maxitems 10000 >/dev/null

  # Polls the history every 5 ms in a process of its own, from before the first copy until
  # the last text is in, or idle_ms after the last change to a text of ours.
  local last_text
  last_text=$(printf '%s %05d' "$prefix" "$count")
  copyq_env "$dir" copyq eval -- "
    var prefix = '$prefix ', last = '$last_text', idle = $idle_ms, end = Date.now() + 900000;
    var size0 = -1, top0 = null, changed = 0, lines = [];
    while (Date.now() < end) {
      var n = size(), top = n ? str(read(0)) : '', now = Date.now();
      if (n != size0 || top != top0) {
        size0 = n; top0 = top;
        lines.push(now + ' ' + n + ' ' + top);
        if (top.indexOf(prefix) == 0) changed = now;
        if (top == last) break;
      } else if (changed && now - changed > idle) break;
      sleep(5);
    }
    print(lines.join(String.fromCharCode(10)) + String.fromCharCode(10));" >"$dir/poll.log" 2>&1 &
  local poll_pid=$!
  pids+=("$poll_pid")
  sleep 0.3

  local first last
  xclip_burst "$dir" "$prefix" "$count" "$pace"
  read -r first last <"$dir/copier.log" || true
  wait_for "$poll_pid" 60
  copyq_env "$dir" copyq eval -- \
    'for (var i = size(); i > 0; --i) print(str(read(i - 1)) + String.fromCharCode(10))' >"$dir/history.txt" 2>&1 || true
  for child in $(pgrep -P "$server_pid" || true); do stop_pid "$child"; done
  stop_pid "$server_pid"
  stop_group "$copier_group"

  local texts in_order last_recorded ms
  read -r texts in_order last_recorded < <(tally "$prefix" <"$dir/history.txt")
  ms=$(awk -v text="$last_recorded" -v f="${first:-}" '{
      line = $0; sub(/^[0-9]+ [0-9]+ /, "", line)
      if (text != "" && line == text) { printf "%.3f\n", $1 - f / 1000; exit } }' "$dir/poll.log")
  local took
  took=$(awk -v a="${first:-}" -v b="${last:-}" 'BEGIN { if (a != "" && b != "") printf "%.0f", (b - a) / 1000; else print "-" }')
  result="$texts $in_order ${ms:--} $took"
}

# ---- the runs ----

started=$SECONDS
declare -A in_order  # pace -> QuibVault's runs that recorded the texts in the order copied

# Wine must be idle while CopyQ runs (its X bridge reads X's clipboard), and CopyQ gone while
# Wine runs.
wineserver -w 2>/dev/null || true

all_paces=("$slow_pace" "${paces[@]}")
runs_at() { if [ "$1" -eq "$slow_pace" ]; then echo "$slow_runs"; else echo "$runs"; fi; }

if [ -n "$have_copyq" ]; then
  for pace in "${all_paces[@]}"; do
    for ((run = 1; run <= $(runs_at "$pace"); run++)); do
      say "CopyQ, pace $(pace_name "$pace"), run $run"
      run_copyq "$pace" "cq-$(pace_tag "$pace")-$run"
      say "  texts, in order, ms, copies took ms: $result"
      read -r texts _ ms took <<<"$result"
      tag=$(pace_tag "$pace")
      sample "copyq $tag texts" "$texts"
      sample "copyq $tag ms" "$ms"
      sample "copyq $tag took" "$took"
    done
  done
else
  say "CopyQ or xclip is missing: the peer's rows are left out"
fi

for pace in "${all_paces[@]}"; do
  for ((run = 1; run <= $(runs_at "$pace"); run++)); do
    say "QuibVault, pace $(pace_name "$pace"), run $run"
    run_quibvault "$pace" "qv-$(pace_tag "$pace")-$run"
    say "  texts, in order, ms; bare viewer texts, in order, ms: $result"
    read -r texts order ms bare_texts _ bare_ms <<<"$result"
    tag=$(pace_tag "$pace")
    sample "qv $tag texts" "$texts"
    sample "qv $tag ms" "$ms"
    sample "bare $tag texts" "$bare_texts"
    sample "bare $tag ms" "$bare_ms"
    [ "$order" != 1 ] || in_order[$pace]=$((${in_order[$pace]:-0} + 1))
  done
done

for ((run = 1; run <= runs; run++)); do
  say "X copies into Wine, run $run"
  run_bridge "bridge-$run"
  say "  recorded: $result of $bridge_copies"
  sample "bridge texts" "$result"
done

# ---- the figures ----

for pace in "${paces[@]}"; do
  name=$(pace_name "$pace") tag=$(pace_tag "$pace")
  n=$(runs_at "$pace")
  order="in order in ${in_order[$pace]:-0} of $n runs"
  schedule="copies over $(awk -v p="$pace" -v c="$count" 'BEGIN { printf "%g", p * (c - 1) / 1000 }') ms by the schedule"
  [ "$pace" -ne 0 ] || schedule="copies one after another, as fast as they go"
  if [ "$pace" -ge 10000 ]; then
    figure "Capture pace" "pace $name: texts recorded" "qv $tag texts" "texts" "copies" "$count" \
      "≥ 1.00 (every text)" "median of $n runs, $order; the bare viewer read {bare $tag texts}" plain
  else
    figure "Capture pace" "pace $name: texts recorded" "qv $tag texts" "texts" "bare viewer" "bare $tag texts" \
      "≥ 0.95 of bare viewer" "median of $n runs of $count copies, $order" plain
  fi
  figure "Capture pace" "pace $name: time until the last is in" "qv $tag ms" "ms" "bare viewer" "bare $tag ms" "" \
    "from the first copy, median of $n runs; $schedule" ms
done

if [ -n "$have_copyq" ]; then
  for pace in "${all_paces[@]}"; do
    name=$(pace_name "$pace") tag=$(pace_tag "$pace")
    n=$(runs_at "$pace")
    planned=$(awk -v p="$pace" -v c="$count" 'BEGIN { printf "%g", p * (c - 1) / 1000 }')
    figure "Peer (CopyQ)" "pace $name: texts recorded" "qv $tag texts" "texts" "CopyQ" "copyq $tag texts" "≥ 1.00" \
      "median of $n runs of $count copies each; QuibVault's from a Win32 program, CopyQ's from xclip, whose copies took {copyq $tag took:ms} ms where the schedule gives $planned ms" \
      plain
    figure "Peer (CopyQ)" "pace $name: time until the last is in" "qv $tag ms" "ms" "CopyQ" "copyq $tag ms" "" \
      "from the first copy, median of $n runs; CopyQ's history polled every 5 ms" ms
  done
fi
figure "Peer (CopyQ)" "X copies into Wine: $bridge_copies xclip copies $((bridge_pace / 1000)) ms apart" "bridge texts" \
  "texts" "copies" "$bridge_copies" "" \
  "recorded by QuibVault under Wine, median of $runs runs; copies made on the X side reach Wine's clipboard only through Wine's X bridge: its limit, not a target" \
  plain

say "capture_pace.sh took $(((SECONDS - started) / 60)) min $(((SECONDS - started) % 60)) s"
