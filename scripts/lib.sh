# Shared by scripts/main, scripts/test and scripts/bench: install what is missing, then give
# Wine a private prefix and a display. Sourced, not run.

QUIB_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
QUIB_CACHE=${XDG_CACHE_HOME:-$HOME/.cache}/quibvault

say() { printf '%s\n' "$*" >&2; }

# Debian packages this project builds and tests with, by what proves each is there, and
# the extra packages a caller names (installed when dpkg does not list them).
quib_missing_packages() {
  local missing=() extra
  for extra in "$@"; do
    dpkg-query -W -f='${Status}' "$extra" 2>/dev/null | grep -q 'ok installed' || missing+=("$extra")
  done
  command -v cmake >/dev/null || missing+=(cmake)
  command -v make >/dev/null || missing+=(make)
  command -v g++ >/dev/null || missing+=(g++)
  [ -f /usr/src/googletest/CMakeLists.txt ] || missing+=(googletest)
  # qvtool's JSON library and command-line parser, header-only on both targets.
  [ -f /usr/include/nlohmann/json.hpp ] || missing+=(nlohmann-json3-dev)
  [ -f /usr/include/CLI/CLI.hpp ] || missing+=(libcli11-dev)
  command -v i686-w64-mingw32-g++-posix >/dev/null || missing+=(g++-mingw-w64-i686)
  command -v wine >/dev/null || missing+=(wine)
  dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q 'ok installed' || missing+=(wine32:i386)
  command -v Xvfb >/dev/null || missing+=(xvfb)
  command -v xauth >/dev/null || missing+=(xauth)
  command -v xclip >/dev/null || missing+=(xclip)
  # The reference host's terminal session runs in a tmux pane.
  command -v tmux >/dev/null || missing+=(tmux)
  command -v python3 >/dev/null || missing+=(python3)
  # Wine's own "MS Sans Serif", Tahoma and Marlett: the window's font and caption buttons.
  [ -f /usr/share/wine/fonts/ms_sans_serif.ttf ] || missing+=(fonts-wine)
  command -v clang++ >/dev/null || missing+=(clang)
  [ -n "$(find /usr/lib/llvm-*/lib/clang -name 'libclang_rt.fuzzer-x86_64.a' 2>/dev/null | head -n 1)" ] ||
    missing+=(libclang-rt-14-dev)
  printf '%s\n' "${missing[@]}"
}

# Installs what is missing as root, or says how and stops; the arguments name extra packages
# only some commands need (the benchmarks' libraries and peers).
quib_install_missing() {
  local missing
  missing=$(quib_missing_packages "$@" | tr '\n' ' ')
  missing=${missing% }
  [ -z "$missing" ] && return 0
  local needs_i386=""
  case " $missing " in *":i386 "*) needs_i386=yes ;; esac
  if [ "$(id -u)" -ne 0 ]; then
    say "Missing Debian packages: $missing"
    say "Install them as root with:"
    [ -n "$needs_i386" ] && say "  dpkg --add-architecture i386"
    say "  apt-get update && apt-get install -y --no-install-recommends $missing"
    exit 1
  fi
  say "Installing: $missing"
  if [ -n "$needs_i386" ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q >&2
  # shellcheck disable=SC2086
  apt-get install -y -q --no-install-recommends $missing >&2
}

# Commands run when the script ends, the last added first: each caller adds its own, so no
# one replaces another's.
QUIB_EXIT_HOOKS=()
quib_at_exit() {
  QUIB_EXIT_HOOKS+=("$1")
  trap quib_run_exit_hooks EXIT
}
quib_run_exit_hooks() {
  local i
  for ((i = ${#QUIB_EXIT_HOOKS[@]} - 1; i >= 0; i--)); do eval "${QUIB_EXIT_HOOKS[i]}" || true; done
}

# A display for Wine: the caller's, or a private Xvfb stopped when the script ends.
quib_ensure_display() {
  if [ -n "${DISPLAY:-}" ] && display_answers; then return 0; fi
  quib_at_exit quib_stop_display
  local display_file
  display_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
  QUIB_XVFB_PID=$!
  for _ in $(seq 1 100); do
    [ -s "$display_file" ] && break
    sleep 0.1
  done
  if [ ! -s "$display_file" ]; then
    say "Xvfb did not start"
    exit 1
  fi
  export DISPLAY=":$(tr -d '\n' <"$display_file")"
  rm -f "$display_file"
  say "Started Xvfb on $DISPLAY"
}

# The display answers: xdpyinfo asks it when installed; without it, a local display whose
# socket exists is trusted.
display_answers() {
  if command -v xdpyinfo >/dev/null; then
    xdpyinfo >/dev/null 2>&1
    return
  fi
  local number=${DISPLAY#*:}
  number=${number%%.*}
  [ -S "/tmp/.X11-unix/X$number" ]
}

# A private Wine prefix in the cache folder, made once; QUIB_WINE_PREFIX names another, so
# that a command's cleanup (wineserver -k) never stops another command's Wine.
quib_ensure_wine_prefix() {
  export WINEPREFIX="${QUIB_WINE_PREFIX:-$QUIB_CACHE/wine-prefix}"
  export WINEDEBUG=-all
  export WINEARCH=win32
  # No Mono or Gecko installer dialogs on the first start.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    say "Creating the Wine prefix $WINEPREFIX (about 10 s)"
    mkdir -p "$(dirname "$WINEPREFIX")"
    wineboot --init >/dev/null 2>&1 || true
    wineserver -w
  fi
  # NOTE: this Wine does not look for its own fonts beside it, only in the prefix's font
  # folder: without them "MS Sans Serif" falls back to a wider face and the window's
  # labels no longer fit.
  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  if [ -d /usr/share/wine/fonts ] && [ ! -f "$fonts/ms_sans_serif.ttf" ]; then
    mkdir -p "$fonts"
    cp /usr/share/wine/fonts/* "$fonts/"
  fi
}

quib_stop_wine() {
  if [ -n "${WINEPREFIX:-}" ]; then wineserver -k 2>/dev/null || true; fi
}

quib_stop_display() {
  if [ -n "${QUIB_XVFB_PID:-}" ]; then kill "$QUIB_XVFB_PID" 2>/dev/null || true; fi
}

# Wine in its prefix on a display; both stop when the script ends, Wine first.
quib_setup_wine() {
  quib_ensure_display
  quib_at_exit quib_stop_wine
  quib_ensure_wine_prefix
}

quib_jobs() { nproc 2>/dev/null || echo 2; }

# Wine draws the windows' frames and captions itself: a bare Xvfb has no window manager.
quib_wine_draws_frames() {
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1 || true
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1 || true
  wineserver -w
}
