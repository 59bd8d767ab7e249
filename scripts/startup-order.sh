#!/usr/bin/env bash
# Writes main/startup-order.txt: the functions of the program that run while it
# starts, then the virtual tables and type information of their classes, one
# linker symbol a line. The program is linked with these side by side, so that
# start-up maps a few hundred pages of code and tables instead of touching
# nearly every page of them (see main/CMakeLists.txt).
#
#   scripts/startup-order.sh [BUILD [OUT]]
#
# BUILD (default build) holds the installation penvarro/; OUT (default
# main/startup-order.txt) is the file written. The build runs it on the
# program linked without an order (see main/CMakeLists.txt).
#
# The program runs under callgrind twice from a copy of the installation: once
# building and painting its frame headless, once on a virtual X display until
# it has shown its frame and idled. Needs valgrind; the display run needs
# xvfb-run.
# Run it again after large changes to what start-up does; names that no longer
# exist are ignored by the linker.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-build}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
inst="$build/penvarro"
out="${2:-$root/main/startup-order.txt}"
[ -x "$inst/bin/penvro" ] || { echo "no program in $inst/bin: build first" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "valgrind is not installed (apt-get install valgrind)" >&2; exit 1; }

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cp -r "$inst" "$tmp/penvarro"
exe="$tmp/penvarro/bin/penvro"
cg=(valgrind --tool=callgrind --demangle=no --dump-instr=no)

"${cg[@]}" --callgrind-out-file="$tmp/headless.%p.out" "$exe" --headless-screenshot "$tmp/shot.png" >"$tmp/headless.log" 2>&1 ||
  { cat "$tmp/headless.log" >&2; exit 1; }
if command -v xvfb-run >/dev/null; then
  # The frame shows within a few seconds under callgrind and the program then
  # idles (action updates, hint timers) as it does after its first paint; it
  # is ended after that. The signal goes to valgrind itself, and xvfb-run waits
  # while it writes its profile, so the display run is never cut short.
  HOME="$tmp" xvfb-run -a -s "-screen 0 1280x1024x24" timeout -s TERM 30 \
    "${cg[@]}" --callgrind-out-file="$tmp/desktop.%p.out" "$exe" >"$tmp/desktop.log" 2>&1 || true
  # The program ends its session on the signal and exits; callgrind then
  # reports what it collected (older builds died of the signal instead).
  grep -q "Collected" "$tmp/desktop.log" || { echo "the display run did not run to its end:" >&2; cat "$tmp/desktop.log" >&2; exit 1; }
fi

# The functions of the program's own object that ran ("fn=" entries while the
# current object is the executable); callgrind names each object and function
# in full once and by number afterwards.
ran() {
  awk -v exe="$exe" '
    # "ob=(3) /path" names object 3 and "ob=(3)" refers to it again; the same for
    # functions; a name may first appear on a call line (cob=, cfn=)
    function split_id(s, key,    n) {
      if (match(s, /^\([0-9]+\)/)) { sid = substr(s, 2, RLENGTH - 2); srest = substr(s, RLENGTH + 2) }
      else { sid = ""; srest = s }
      if (sid == "") return srest
      if (srest != "") names[FILENAME, key, sid] = srest
      return names[FILENAME, key, sid]
    }
    /^c?ob=/ { n = split_id(substr($0, index($0, "=") + 1), "ob"); if ($0 ~ /^ob=/) cur = n; next }
    /^c?fn=/ { n = split_id(substr($0, index($0, "=") + 1), "fn"); if ($0 ~ /^fn=/ && cur == exe && n != "") print n }
  ' "$@" | grep -v "^0x\|^(" | LC_ALL=C sort -u
}
# What starting on a display runs comes first, so that it lies together; what
# only the headless run adds follows it.
ran "$tmp"/headless.*.out >"$tmp/headless.txt"
if ls "$tmp"/desktop.*.out >/dev/null 2>&1; then
  ran "$tmp"/desktop.*.out >"$tmp/desktop.txt"
  LC_ALL=C comm -13 "$tmp/desktop.txt" "$tmp/headless.txt" | cat "$tmp/desktop.txt" - >"$tmp/order.txt"
else
  cp "$tmp/headless.txt" "$tmp/order.txt"
fi
n=$(wc -l <"$tmp/order.txt")
[ "$n" -gt 100 ] || { echo "only $n functions found: the runs failed?" >&2; exit 1; }

# The virtual tables (with those used while constructing a class with virtual
# bases) and type information of the classes whose member functions ran: start-up reads them (virtual calls, dynamic casts), and laid
# out together they take a few pages instead of touching most of the table
# section. Classes are matched by their demangled names.
nm --defined-only "$exe" | awk '$3 ~ /^_ZT[VITC]/ { print $3 }' | LC_ALL=C sort -u >"$tmp/tables.txt"
c++filt <"$tmp/tables.txt" |
  sed -e 's/^vtable for //' -e 's/^typeinfo for //' -e 's/^VTT for //' -e 's/^construction vtable for .*-in-//' \
    >"$tmp/tables.demangled"
c++filt <"$tmp/order.txt" | awk '{
    s = $0; p = index(s, "("); if (p > 0) s = substr(s, 1, p - 1)
    # the class is what precedes the last "::" of the function name
    q = 0; for (i = length(s) - 1; i > 0; --i) if (substr(s, i, 2) == "::") { q = i; break }
    if (q > 0) print substr(s, 1, q - 1)
  }' | LC_ALL=C sort -u >"$tmp/classes.txt"
paste "$tmp/tables.demangled" "$tmp/tables.txt" |
  awk -F'\t' 'NR == FNR { ran[$0] = 1; next } ($1 in ran) { print $2 }' "$tmp/classes.txt" - >"$tmp/data.txt"
# Then the constant tables and data that those functions name directly (as
# the program's code refers to them).
objdump -d --no-show-raw-insn -j .text "$exe" |
  awk 'NR == FNR { ran[$1] = 1; next }
       /^[0-9a-f]+ <.*>:$/ { f = substr($2, 2, length($2) - 3); keep = (f in ran); next }
       keep && /# [0-9a-f]+ </ { s = $0; sub(/.*# [0-9a-f]+ </, "", s); sub(/(\+0x[0-9a-f]+)?>.*/, "", s); print s }' \
    "$tmp/order.txt" - | LC_ALL=C sort -u >"$tmp/refs.txt"
nm --defined-only "$exe" | awk '$2 ~ /^[dDrRvVbB]$/ { print $3 }' | LC_ALL=C sort -u |
  LC_ALL=C comm -12 - "$tmp/refs.txt" >"$tmp/named.txt"
LC_ALL=C sort -u "$tmp/data.txt" | LC_ALL=C comm -13 - "$tmp/named.txt" >"$tmp/named.rest"
cat "$tmp/named.rest" >>"$tmp/data.txt"

# Then every table the loader writes into at start (type information and
# tables that name library functions or types): gathered, they take a few
# pages instead of one page here and there.
{
  readelf -rW "$exe" | awk '$1 ~ /^[0-9a-f]+$/ { print $1, "B" }'
  nm -S --defined-only "$exe" | awk 'NF == 4 && $3 ~ /^[dDrRvV]$/ { print $1, "A", $2, $4 }'
} | awk '
  function hex(s,    i, n) { n = 0; for (i = 1; i <= length(s); ++i) n = n * 16 + index("0123456789abcdef", substr(s, i, 1)) - 1; return n }
  { printf "%017.0f %s %s %s\n", hex($1), $2, ($3 == "" ? "" : hex($3)), $4 }' | LC_ALL=C sort |
  awk '$2 == "A" { start = $1 + 0; end = start + $3; name = $4; next }
       $2 == "B" && name != "" && $1 + 0 < end && !(name in done) { done[name] = 1; print name }' >"$tmp/relocated.txt"
LC_ALL=C sort -u "$tmp/data.txt" >"$tmp/data.sorted"
LC_ALL=C sort -u "$tmp/relocated.txt" | LC_ALL=C comm -13 "$tmp/data.sorted" - >"$tmp/relocated.rest"
cat "$tmp/relocated.rest" >>"$tmp/data.txt"
d=$(wc -l <"$tmp/data.txt")
cat "$tmp/order.txt" "$tmp/data.txt" >"$out.tmp"
mv "$out.tmp" "$out"
echo "$out: $n functions, $d tables"
