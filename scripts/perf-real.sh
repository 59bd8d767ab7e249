#!/usr/bin/env bash
# Runs the shared real-program timing script (perf-real/run.sh) on this checkout, optionally with
# the fcitx5 input method running on its display, as a novelist's desktop has it.
#   scripts/perf-real.sh [--fcitx5] [PAIRS=3] [DISPLAY_NUM=173]
# PERF_REAL names run.sh (default: ../shared/perf-real/run.sh beside this checkout).
# With --fcitx5: a session bus of its own, the IM variables for both programs timed, and fcitx5
# with pinyin started on the display as soon as run.sh's X server is up; all ended afterwards.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
fcitx=0
if [ "${1:-}" = --fcitx5 ]; then fcitx=1; shift; fi
pairs=${1:-3}; dn=${2:-173}
run=${PERF_REAL:-$here/../shared/perf-real/run.sh}
[ -x "$run" ] || [ -f "$run" ] || { echo "perf-real run.sh not found: $run" >&2; exit 1; }
if [ $fcitx = 0 ]; then exec bash "$run" "$here" "$pairs" "$dn"; fi

command -v fcitx5 >/dev/null && command -v dbus-daemon >/dev/null || { echo "needs fcitx5 and dbus-daemon" >&2; exit 1; }
tmp=$(mktemp -d /tmp/pv-perf-fcitx.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT
read -r bus buspid < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 | paste -sd' ')
pids+=("$buspid")
export DBUS_SESSION_BUS_ADDRESS=$bus QT_IM_MODULE=fcitx XMODIFIERS=@im=fcitx GTK_IM_MODULE=fcitx
mkdir -p "$tmp/home/.config/fcitx5"
cat > "$tmp/home/.config/fcitx5/profile" <<'PROFILE'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=pinyin

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=pinyin
Layout=

[GroupOrder]
0=Default
PROFILE
# fcitx5 joins the display once run.sh's X server is there, before the programs start.
(
  for _ in $(seq 300); do [ -e /tmp/.X11-unix/X"$dn" ] && break; sleep 0.05; done
  HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config DISPLAY=:$dn exec fcitx5 --replace > "$tmp/fcitx5.log" 2>&1
) &
pids+=("$!")
bash "$run" "$here" "$pairs" "$dn"
