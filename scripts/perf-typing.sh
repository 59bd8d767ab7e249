#!/usr/bin/env bash
# Typing at the end of a long body text, the installed program against SciTE, on one private Xvfb
# with openbox, as shared/perf-real times its operations.
#   scripts/perf-typing.sh [ROOT=this checkout] [KEYS=30] [DISPLAY_NUM=174]
# With the input method running as on a novelist's desktop (perf-real.sh's fcitx5 set-up):
#   PERF_REAL=scripts/perf-typing.sh scripts/perf-real.sh --fcitx5 30 174
# Both hold the same text (about 1 MB in code page 936, 1.5 MB in UTF-8, lines of 30 to 80 characters
# as perf-real's gen.py makes them), word wrap on in both, the caret at its end (Ctrl+End). KEYS
# presses of "a" go by XTest to the focused window, 250 ms apart; each is timed from its press to the
# first change on the screen wide enough to be a glyph (keyglyph.c, by XDamage). The same is done at
# the top of the text (Ctrl+Home). Prints "side place median_ms" lines and the load.
# PARAGRAPH=N joins every N lines into one paragraph (N=40: about 2,000 characters a line).
# PERF_REAL_DIR names perf-real's folder (default: ../shared/perf-real beside this checkout).
# PROFILE=FILE records the program's keys at the end with perf into FILE. KEEP=1 keeps the work folder.
# Needs: make run done (build/penvarro), xvfb openbox xdotool scite python3 gcc libx11-dev
# libxtst-dev libxdamage-dev.
set -u
here=$(cd "${1:-$(dirname "$0")/..}" && pwd)
keys=${2:-30}; dn=${3:-174}
inst=$here/build/penvarro
# shared/ lies beside the checkout this script belongs to
gen=${PERF_REAL_DIR:-$(cd "$(dirname "$0")/../.." && pwd)/shared/perf-real}/gen.py
[ -f "$gen" ] || { echo "perf-real's gen.py not found: $gen (PERF_REAL_DIR names its folder)" >&2; exit 1; }
[ -x "$inst/bin/penvro" ] || { echo "no $inst/bin/penvro: run make run first" >&2; exit 1; }
# the measure's own tools, installed when missing (sudo only when not root)
missing=()
for p in xvfb openbox xdotool scite python3 gcc libx11-dev libxtst-dev libxdamage-dev libxfixes-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" || exit 1
fi
W=$(mktemp -d /tmp/pv-typing.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  [ "${KEEP:-0}" = 1 ] || rm -rf "$W"
}
trap cleanup EXIT
export DISPLAY=:$dn
gcc -O2 -o "$W/keyglyph" "$(dirname "$0")/keyglyph.c" -lX11 -lXtst -lXdamage -lXfixes || exit 1

# the text: the first 1.5 MB (UTF-8) of gen.py's, whole lines
python3 "$gen" "$W/all.txt" 0 > /dev/null
python3 - "$W/all.txt" "$W/zh.txt" "${PARAGRAPH:-1}" <<'PY'
import sys
data = open(sys.argv[1], encoding="utf-8").read()
out, size = [], 0
for line in data.split("\n"):
    if size >= 1500000: break
    out.append(line); size += len(line.encode()) + 1
n = int(sys.argv[3])
out = ["".join(out[i:i + n]) for i in range(0, len(out), n)]
open(sys.argv[2], "w", encoding="utf-8").write("\n".join(out))
PY

Xvfb :$dn -screen 0 1440x900x24 -nolisten tcp +extension DAMAGE > "$W/xvfb.log" 2>&1 & pids+=($!)
for _ in $(seq 100); do [ -e /tmp/.X11-unix/X$dn ] && break; sleep 0.05; done
sleep 0.5
openbox > "$W/openbox.log" 2>&1 & pids+=($!)
sleep 1

waitwin() { for _ in $(seq 1 150); do w=$(xdotool search --pid "$1" --onlyvisible --name "$2" 2>/dev/null | head -1)
  [ -n "$w" ] && { echo "$w"; return; }; sleep 0.1; done; }
time_keys() {  # $1 side, $2 place (end or top), $3 window
  xdotool windowactivate --sync "$3" 2>/dev/null; sleep 0.3
  if [ "$2" = end ]; then xdotool key ctrl+End; else xdotool key ctrl+Home; fi
  sleep 1.5
  local m; m=$("$W/keyglyph" -n "$keys" -g 250 a | sed -n 's/median_ms=//p')
  echo "$1 $2 $m"
}

# the program: a story whose one node holds the text, opened from the command line
P=$W/pv; cp -a "$inst" "$P"; mkdir -p "$P/home/.config"
cp "$P/data/template.te" "$P/story/long.t"
python3 - "$P/story/long.t" "$W/zh.txt" <<'PY'
import sqlite3, sys
text = open(sys.argv[2], encoding="utf-8").read().replace("\n", "\r\n")
db = sqlite3.connect(sys.argv[1])
db.execute("INSERT INTO Story1 (tid, tparent, tname, tsortid, ttext2) VALUES (1, 0, '长章', '01', ?)", (text,))
db.commit()
PY
HOME=$P/home XDG_CONFIG_HOME=$P/home/.config "$P/bin/penvro" "$P/story/long.t" > "$P/pv.log" 2>&1 & PID=$!; pids+=($PID)
WIN=$(waitwin $PID 'Penvarro - ')
[ -n "$WIN" ] || { echo "the story window did not show" >&2; exit 1; }
sleep 2
xdotool windowsize "$WIN" 1400 860; xdotool windowmove "$WIN" 0 0; sleep 1
# into the body text (the right part of the story window)
xdotool mousemove 900 450 click 1; sleep 0.5
[ -n "${PROFILE:-}" ] && { perf record -F 4000 --call-graph dwarf,8192 -p $PID -o "$PROFILE" > /dev/null 2>&1 & PERFPID=$!; }
r_pe=$(time_keys program end "$WIN")
[ -n "${PROFILE:-}" ] && { kill -INT $PERFPID; wait $PERFPID; }
r_pt=$(time_keys program top "$WIN")
kill $PID 2>/dev/null; wait $PID 2>/dev/null
# the program writes the body when it is ended: the keys are at both ends
python3 - "$P/story/long.t" "$keys" <<'PY' || echo "CHECK FAILED: the program's keys are not in its body text" >&2
import sqlite3, sys
t = sqlite3.connect(sys.argv[1]).execute("SELECT ttext2 FROM Story1 WHERE tid = 1").fetchone()[0]
a = "a" * int(sys.argv[2])
sys.exit(0 if t.startswith(a) and t.endswith(a) else 1)
PY

# SciTE on the same text, word wrap on
S=$W/scite; mkdir -p "$S/home"; cp "$W/zh.txt" "$S/zh.txt"
HOME=$S/home scite -code.page=65001 -wrap=1 -caret.period=0 "$S/zh.txt" > "$S/scite.log" 2>&1 & SPID=$!; pids+=($SPID)
SWIN=$(waitwin $SPID SciTE)
[ -n "$SWIN" ] || { echo "SciTE did not show" >&2; exit 1; }
sleep 2
xdotool windowsize "$SWIN" 1400 860; xdotool windowmove "$SWIN" 0 0; sleep 1
xdotool mousemove 700 450 click 1; sleep 0.5
r_se=$(time_keys scite end "$SWIN"); r_st=$(time_keys scite top "$SWIN")
xdotool key ctrl+s; sleep 1
a=$(printf 'a%.0s' $(seq "$keys"))
{ [ "$(head -c "$keys" "$S/zh.txt")" = "$a" ] && [ "$(tail -c "$keys" "$S/zh.txt")" = "$a" ]; } ||
  echo "CHECK FAILED: SciTE's keys are not in its text" >&2

echo "$r_pe"; echo "$r_pt"; echo "$r_se"; echo "$r_st"
echo "load: $(uptime | sed 's/.*load average: //')"
