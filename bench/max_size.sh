#!/usr/bin/env bash
# Times "photos for the web" on 20 copies of a 12-megapixel photo: lumetto-batch
# --max-size 1920x1920 (at -r 1 and -r auto) beside vipsthumbnail -s 1920 and
# convert -resize '1920x1920>', all at quality 60, in one interleaved run; prints medians.
# The other tools are optional: what is not installed is left out. Always exits 0.
#
#   bench/max_size.sh [BUILD_DIR] [ROUNDS]     (defaults: build, 3)
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
rounds=${2:-3}
batch=$build/cli/lumetto-batch
make_photo=$build/bench/make_photo
work=$(mktemp -d /tmp/lumetto-maxsize.XXXXXX)
trap 'rm -rf "$work"' EXIT

if [ ! -x "$batch" ] || [ ! -x "$make_photo" ]; then
  echo "max_size: build first (scripts/build build -DCMAKE_BUILD_TYPE=Release)" >&2
  exit 0
fi
have() { command -v "$1" >/dev/null 2>&1; }
im=""
# /usr/bin first: a "convert" earlier in PATH may be something else.
for c in /usr/bin/convert convert-im6.q16 magick convert; do have "$c" && { im=$c; break; }; done

"$make_photo" 4000 3000 "$work/p.ppm" && "$batch" "$work/p.ppm" -q 90 -o "$work/p.jpg" 2>/dev/null
rm -f "$work/p.ppm"
mkdir -p "$work/in"
for i in $(seq -w 1 20); do cp "$work/p.jpg" "$work/in/p$i.jpg"; done
cores=$(nproc)

# name|command (run by bash in the work folder; each writes into a fresh out/)
jobs=(
  "lumetto --max-size -r 1|$batch -q 60 --max-size 1920x1920 -o out/ in/*.jpg"
  "lumetto --max-size -r auto|$batch -q 60 -r auto --max-size 1920x1920 -o out/ in/*.jpg"
)
have vipsthumbnail && jobs+=("vipsthumbnail -s 1920|vipsthumbnail -s 1920 -o \"\$PWD/out/%s.jpg[Q=60]\" in/*.jpg")
[ -n "$im" ] && jobs+=("convert -resize 1920x1920>|for f in in/*.jpg; do $im \"\$f\" -resize '1920x1920>' -quality 60 out/\$(basename \"\$f\"); done")

now_ms() { date +%s%N | awk '{printf "%.1f", $1 / 1e6}'; }
median() { sort -n | awk '{a[NR]=$1} END {if (NR) print (NR % 2 ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2); else print "nan"}'; }

declare -A times=()
for ((r = 0; r < rounds; r++)); do
  # A different order each round, so that no job always runs first or after another.
  order=$(awk -v n=${#jobs[@]} -v s="$r" 'BEGIN {
    srand(s + 1); for (i = 0; i < n; i++) a[i] = i
    for (i = n - 1; i > 0; i--) { j = int(rand() * (i + 1)); t = a[i]; a[i] = a[j]; a[j] = t }
    for (i = 0; i < n; i++) printf "%d ", a[i] }')
  for k in $order; do
    job=${jobs[$k]}
    name=${job%%|*}; cmd=${job#*|}
    rm -rf "$work/out"; mkdir "$work/out"
    t0=$(now_ms)
    (cd "$work" && bash -c "$cmd" >/dev/null 2>"$work/err.txt") || { echo "max_size: $name failed:" >&2; cat "$work/err.txt" >&2; }
    t1=$(now_ms)
    times[$name]+="$(awk -v a="$t0" -v b="$t1" 'BEGIN{printf "%.1f", b - a}') "
  done
done

echo "20 x 12 MP JPEG (q90) to fit 1920x1920 at q60, $rounds interleaved rounds, $cores cores, median wall time"
printf '%-32s %10s %16s\n' "work" "ms" "fastest-slowest"
for job in "${jobs[@]}"; do
  name=${job%%|*}
  m=$(echo "${times[$name]}" | tr ' ' '\n' | grep . | median)
  spread=$(echo "${times[$name]}" | tr ' ' '\n' | grep . | sort -n | awk 'NR == 1 {a = $1} {b = $1} END {printf "%.0f-%.0f", a, b}')
  printf '%-32s %10s %16s\n' "$name" "$m" "$spread"
done
exit 0
