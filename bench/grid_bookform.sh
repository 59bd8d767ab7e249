#!/usr/bin/env bash
# The book form's benchmark on the desktop backend, as users run the program:
# a private Xvfb (1440x900, as the desktop session) with openbox, the bench
# built and run on it, the machine's load printed before and after (the bench
# also prints its one-minute load beside each result, and a table of every
# figure against its anchor at the end).
#   bench/grid_bookform.sh [--build=bench|natural|both] [benchmark options...]
#     --build: the form built as the bench builds it, in the natural order a
#     programmer writes, or both (the default), each benchmark run on each
#     e.g. bench/grid_bookform.sh --build=natural --benchmark_filter=FilterList
# BUILD names the build folder (build), JOBS the build's jobs (3); PV_BOOKDB a
# ready data file (else the bench makes its own and removes it at the end).
# With DISPLAY already set, runs on that display and starts nothing.
# Needs: xvfb openbox sqlite3 libxtst6 (the user's keys and clicks go by XTest).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build}
cmake --build "$build" --target bench_grid_bookform --parallel "${JOBS:-3}" >&2
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  for c in Xvfb openbox sqlite3; do
    command -v "$c" >/dev/null || { echo "needs $c (apt-get install xvfb openbox sqlite3)" >&2; exit 1; }
  done
  d=150; while [ -e /tmp/.X11-unix/X$d ] || [ -e /tmp/.X$d-lock ]; do d=$((d + 1)); done
  Xvfb :$d -screen 0 1440x900x24 -nolisten tcp >/dev/null 2>&1 & pids+=($!)
  for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$d ] && break; sleep 0.1; done
  export DISPLAY=:$d
  openbox >/dev/null 2>&1 & pids+=($!)
  sleep 1
fi
echo "load before: $(uptime)"
"$build/bench/bench_grid_bookform" "$@"
echo "load after:  $(uptime)"
