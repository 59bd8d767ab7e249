#!/bin/bash
# usage: [PERF_REAL=DIR] [CHUNK=BYTES] bench/paste_fcitx.sh [PAIRS=3] [DISPLAY_NUM=174]
# Times a paste of 5.5 MB of Chinese into the installed program (build/penvarro, from `make run`)
# and into SciTE, on one private Xvfb + openbox, with the fcitx5 input method running and
# without, alternately; prints the medians per side and mode and the ratios.
# DIR (default /work/shared/perf-real) holds gen.py, which makes the text, and xkt.c, which
# times a key from its XTest press until the process has used < 5 % CPU for 300 ms (SciTE: after
# its title shows the modified mark). The text is held by bench/clipholder.c, which serves
# fcitx5's own fetch and the paste side by side. Every paste is checked: the program's text
# after 保存 (read back from the story file) and SciTE's saved file must be the whole text.
# CHUNK sets the holder's piece size for texts sent in pieces (default 256 KiB).
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd); INST=$ROOT/build/penvarro
PR=${PERF_REAL:-/work/shared/perf-real}; PAIRS=${1:-3}; DN=${2:-174}
W=$(mktemp -d /tmp/paste-fcitx.XXXXXX); echo "work dir $W" >&2
export DISPLAY=:$DN
gcc -O2 -o $W/xkt $PR/xkt.c -lX11 -lXtst && gcc -O2 -o $W/clipholder $ROOT/bench/clipholder.c -lX11 || exit 1
read BYTES CHARS LINES NWORD < <(python3 $PR/gen.py $W/zh.txt 40000 月光)
MD5=$(md5sum < $W/zh.txt | cut -c1-32); DBLEN=$((CHARS + LINES))   # the story stores CRLF line ends
Xvfb :$DN -screen 0 1440x900x24 -nolisten tcp > $W/xvfb.log 2>&1 & XPID=$!
sleep 1.5; openbox > $W/openbox.log 2>&1 & OPID=$!
read -r BUS BUSPID < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 | paste -sd' ')
export DBUS_SESSION_BUS_ADDRESS=$BUS
PID=""; HPID=""; FPID=""
cleanup() { [ -n "$PID" ] && kill -9 $PID; for p in $HPID $FPID $OPID $BUSPID $XPID; do kill $p 2>/dev/null; done; wait $XPID 2>/dev/null; [ "${KEEP:-0}" = 1 ] || rm -rf $W; }
trap cleanup EXIT
RES=$W/results.txt; : > $RES
log() { echo "$*" >&2; }
rec() { log "  $*"; echo "$*" >> $RES; }
click() { xdotool mousemove $1 $2 click ${3:-1}; sleep ${4:-0.7}; }
waitwin() { local i; for i in $(seq 1 100); do w=$(xdotool search --pid $1 --onlyvisible --name "$2" 2>/dev/null | head -1); [ -n "$w" ] && { echo $w; return; }; sleep 0.1; done; }
hold() { HPID=$($W/clipholder -v -c ${CHUNK:-262144} $W/zh.txt 2>> $W/holder-$1.log); sleep 1; }   # fcitx5 fetches it at once
fcitx_on() {   # as a desktop session starts it: its own profile (pinyin), the IM variables set
  mkdir -p $W/fc/.config/fcitx5
  printf '[Groups/0]\nName=Default\nDefault Layout=us\nDefaultIM=pinyin\n[Groups/0/Items/0]\nName=keyboard-us\nLayout=\n[Groups/0/Items/1]\nName=pinyin\nLayout=\n[GroupOrder]\n0=Default\n' > $W/fc/.config/fcitx5/profile
  HOME=$W/fc XDG_CONFIG_HOME=$W/fc/.config fcitx5 --replace > $W/fcitx5.log 2>&1 & FPID=$!
  export QT_IM_MODULE=fcitx XMODIFIERS=@im=fcitx GTK_IM_MODULE=fcitx
  local i; for i in $(seq 1 50); do xdotool search --name 'Fcitx5 Input Window' > /dev/null 2>&1 && break; sleep 0.1; done
  xdotool search --name 'Fcitx5 Input Window' > /dev/null 2>&1 || { log "fcitx5 did not start (see $W/fcitx5.log)"; KEEP=1; exit 1; }
  sleep 1
}
fcitx_off() { kill $FPID; wait $FPID 2>/dev/null; FPID=""; unset QT_IM_MODULE XMODIFIERS GTK_IM_MODULE; }

penvarro_run() {  # $1 mode, $2 run
  local P=$W/pv-$1$2 out db i
  cp -a $INST $P; mkdir -p $P/home/.config
  HOME=$P/home XDG_CONFIG_HOME=$P/home/.config $P/bin/penvro > $P/pv.log 2>&1 & PID=$!
  local WIN=$(waitwin $PID Penvarro); [ -n "$WIN" ] || { rec penvarro $1 FAIL; return; }
  sleep 1.5
  click 1041 267; click 12 40; click 70 93 1 1          # maximise, 文件 → 新建 (a story)
  xdotool type perf$2; xdotool key Return; sleep 2
  db=$P/story/perf$2.t
  click 41 40; click 256 31; click 59 56; click 87 81 1 1 # 小说 panel, pin it, 新建 a novel
  xdotool type n1; xdotool key Return; sleep 1
  click 140 300 3; click 177 311 1 1; click 800 400      # 添加 a node, into its body text
  WIN=$(waitwin $PID 'Penvarro - ')
  hold pv-$1$2
  out=$($W/xkt -w $WIN -p $PID -i 300 -m 300 ctrl+v | sed -n 's/.*total_s=\([0-9.]*\).*/\1/p')
  xdotool mousemove 628 35 click 1                       # 保存 on the editor's tool bar
  for i in $(seq 1 600); do
    [ ! -e $db-journal ] && [ "$(sqlite3 $db 'select length(ttext2) from Story2' 2>/dev/null)" = $DBLEN ] && break; sleep 0.1
  done
  if [ "$(sqlite3 $db "select replace(ttext2, char(13), '') from Story2" | md5sum | cut -c1-32)" = \
       "$({ cat $W/zh.txt; echo; } | md5sum | cut -c1-32)" ]; then rec penvarro $1 $out
  else rec penvarro $1 FAIL; log "  saved body: $(sqlite3 $db 'select length(ttext2) from Story2') chars, expected $DBLEN"; fi
  kill -9 $PID; wait $PID 2>/dev/null; PID=""; kill $HPID 2>/dev/null; HPID=""
}

scite_run() {
  local S=$W/sc-$1$2 out; mkdir -p $S/home; : > $S/sc.txt
  HOME=$S/home scite -code.page=65001 $S/sc.txt > $S/scite.log 2>&1 & PID=$!
  local WIN=$(waitwin $PID SciTE); [ -n "$WIN" ] || { rec scite $1 FAIL; return; }
  sleep 1; xdotool windowactivate --sync $WIN 2>/dev/null; sleep 0.5
  hold sc-$1$2
  out=$($W/xkt -w $WIN -T '*' -p $PID -i 300 -m 300 ctrl+v | sed -n 's/.*total_s=\([0-9.]*\).*/\1/p')
  $W/xkt -w $WIN -m 60 -c "[ \$(stat -c %s $S/sc.txt) = $BYTES ]" ctrl+s > /dev/null
  if [ "$(md5sum < $S/sc.txt | cut -c1-32)" = $MD5 ]; then rec scite $1 $out
  else rec scite $1 FAIL; log "  saved file: $(stat -c %s $S/sc.txt) bytes, expected $BYTES"; fi
  kill $PID; wait $PID 2>/dev/null; PID=""; kill $HPID 2>/dev/null; HPID=""
}

for run in $(seq 1 $PAIRS); do
  for mode in plain fcitx; do
    [ $mode = fcitx ] && fcitx_on
    log "run $run, $mode: penvarro"; penvarro_run $mode $run
    log "run $run, $mode: scite"; scite_run $mode $run
    [ $mode = fcitx ] && fcitx_off
  done
done
med() { sort -n | awk '{a[NR]=$1} END{ if (NR==0) print "n/a"; else print a[int((NR+1)/2)]}'; }
for mode in plain fcitx; do
  p=$(awk -v m=$mode '$1=="penvarro" && $2==m && $3!="FAIL" {print $3}' $RES | med)
  s=$(awk -v m=$mode '$1=="scite" && $2==m && $3!="FAIL" {print $3}' $RES | med)
  f=$(awk -v m=$mode '$2==m && $3=="FAIL"' $RES | wc -l)
  r=$(awk -v a="$p" -v b="$s" 'BEGIN{ if (a=="n/a" || b=="n/a" || b+0==0) print "n/a"; else printf "%.2f", a/b }')
  echo "paste $mode penvarro=$p scite=$s ratio=$r$([ $f -gt 0 ] && echo " ($f failed checks)")"
done
# what the input method did with each text it was offered (its requests, as the holder saw them)
echo "fcitx5 asked for the text in $(grep -l FCITX $W/holder-*fcitx*.log 2>/dev/null | wc -l) of $((2 * PAIRS)) fcitx5 runs;" \
  "its transfers: $(grep -h 'transfer to .* FCITX' $W/holder-*.log | sed 's/.*FCITX_X11_SEL_CLIPBOARD //' | sort | uniq -c | tr -s ' ' | paste -sd';')"
