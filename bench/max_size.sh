#!/usr/bin/env bash
# Times "photos for the web" on 20 different 12-megapixel photos (JPEG q90): lumetto-batch
# --max-size 1920x1920 (each --filter, at -r 1 and -r auto) beside vipsthumbnail -s 1920
# and convert -resize '1920x1920>', all at quality 60, in one interleaved run; prints
# medians and each one's ratio to vipsthumbnail. Then, with build/bench/resample_quality,
# the pictures each makes (lossless) against a double-precision Lanczos-3 of the full
# decode: high-frequency energy kept (1: as detailed) and PSNR; and on a 4000 x 4000 zone
# plate reduced to 1000, the pattern left beyond 1.5 x the new Nyquist limit (aliasing).
# The other tools are optional: what is not installed is left out. Always exits 0.
#
#   bench/max_size.sh [BUILD_DIR] [ROUNDS]     (defaults: build, 3; 0: the quality alone)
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

# Different sizes and looks: five shapes of about 12 MP, each plain and through an effect.
sizes=(4000x3000 3000x4000 4240x2832 2832x4240 3464x3464)
looks=("" "-e sharp:80" "-e glass:1,30" "-e pencil" )
mkdir -p "$work/in"
for i in $(seq 0 19); do
  size=${sizes[$((i % 5))]}
  "$make_photo" "${size%x*}" "${size#*x}" "$work/p.ppm" &&
    "$batch" -q 90 ${looks[$((i / 5))]} "$work/p.ppm" -o "$work/in/p$(printf %02d "$i").jpg" 2>/dev/null
done
rm -f "$work/p.ppm"
cores=$(nproc)

# name|command (run by bash in the work folder; each writes into a fresh out/)
jobs=(
  "lumetto lanczos -r 1|$batch -q 60 --max-size 1920x1920 -o out/ in/*.jpg"
  "lumetto lanczos -r auto|$batch -q 60 -r auto --max-size 1920x1920 -o out/ in/*.jpg"
  "lumetto box -r 1|$batch -q 60 --filter box --max-size 1920x1920 -o out/ in/*.jpg"
  "lumetto box -r auto|$batch -q 60 --filter box -r auto --max-size 1920x1920 -o out/ in/*.jpg"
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

echo "$(uptime)"
if [ "$rounds" -gt 0 ]; then
  echo "20 x 12 MP JPEG (q90) to fit 1920x1920 at q60, $rounds interleaved rounds, $cores cores, median wall time"
  printf '%-32s %10s %16s %10s\n' "work" "ms" "fastest-slowest" "x vips"
  vips_ms=""
  have vipsthumbnail && vips_ms=$(echo "${times[vipsthumbnail -s 1920]}" | tr ' ' '\n' | grep . | median)
  for job in "${jobs[@]}"; do
    name=${job%%|*}
    m=$(echo "${times[$name]}" | tr ' ' '\n' | grep . | median)
    spread=$(echo "${times[$name]}" | tr ' ' '\n' | grep . | sort -n | awk 'NR == 1 {a = $1} {b = $1} END {printf "%.0f-%.0f", a, b}')
    ratio=-
    [ -n "$vips_ms" ] && ratio=$(awk -v a="$m" -v b="$vips_ms" 'BEGIN {printf "%.2f", a / b}')
    printf '%-32s %10s %16s %10s\n' "$name" "$m" "$spread" "$ratio"
  done
fi

quality=$build/bench/resample_quality
[ -x "$quality" ] || exit 0
# lumetto-batch names its outputs <stem>_.ppm; the others <stem>.ppm.
unsuffix='; for f in q/*_.ppm; do mv "$f" "${f%_.ppm}.ppm"; done'
# The pictures themselves, lossless: name|command writing q/<stem>.ppm from in/<stem>.jpg.
makers=(
  "lumetto lanczos -r 1|$batch --max-size 1920x1920 -f ppm --suffix _ -o q/ in/*.jpg$unsuffix"
  "lumetto lanczos -r auto|$batch -r auto --max-size 1920x1920 -f ppm --suffix _ -o q/ in/*.jpg$unsuffix"
  "lumetto box -r 1|$batch --filter box --max-size 1920x1920 -f ppm --suffix _ -o q/ in/*.jpg$unsuffix"
  "lumetto box -r auto|$batch --filter box -r auto --max-size 1920x1920 -f ppm --suffix _ -o q/ in/*.jpg$unsuffix"
)
have vipsthumbnail && makers+=("vipsthumbnail -s 1920|vipsthumbnail -s 1920 -o \"\$PWD/q/%s.ppm\" in/*.jpg")
[ -n "$im" ] && makers+=("convert -resize 1920x1920>|for f in in/*.jpg; do s=\$(basename \"\${f%.*}\"); $im \"\$f\" -resize '1920x1920>' q/\$s.ppm; done")
# The reference: the full decode (djpeg's accurate integer DCT when there is one), then
# the double-precision filter, at the size lumetto-batch -r 1 gives.
mkdir -p "$work/ref" "$work/full"
for f in "$work"/in/*.jpg; do
  s=$(basename "$f" .jpg)
  if have djpeg; then djpeg -dct int -pnm "$f" >"$work/full/$s.ppm"; else "$batch" "$f" -o "$work/full/$s.ppm" 2>/dev/null; fi
done
(cd "$work" && rm -rf q && mkdir q && bash -c "${makers[0]#*|}" >/dev/null 2>&1)
for f in "$work"/q/*.ppm; do
  s=$(basename "$f" .ppm)
  wh=$(head -c 64 "$f" | tr -s ' \n' ' ' | awk '{print $2, $3}')
  "$quality" reference "$work/full/$s.ppm" $wh "$work/ref/$s.ppm"
done
# The zone plate and each maker's reduction of it to 1000 x 1000.
"$quality" zoneplate 4000 "$work/zone.ppm"
echo
echo "detail: high-frequency energy of the luma over the reference's (mean of 20), PSNR dB;"
echo "aliasing: zone plate 4000 -> 1000, RMS pattern left beyond 1.5 x Nyquist, % of the source's"
printf '%-32s %8s %8s %10s\n' "work" "detail" "PSNR" "aliasing"
for maker in "${makers[@]}"; do
  name=${maker%%|*}; cmd=${maker#*|}
  (cd "$work" && rm -rf q && mkdir q && bash -c "$cmd" >/dev/null 2>"$work/err.txt") || { echo "max_size: $name failed:" >&2; cat "$work/err.txt" >&2; }
  stats=$(for f in "$work"/ref/*.ppm; do "$quality" detail "$f" "$work/q/$(basename "$f")"; done |
    awk 'NF == 2 {d += $1; p += $2; n++} END {if (n) printf "%.3f %.2f", d / n, p / n; else print "- -"}')
  # The same command on the zone plate alone, 1920 turned into 1000.
  zcmd=$(echo "$cmd" | sed -e 's/1920x1920/1000x1000/g; s/-s 1920/-s 1000/; s#in/\*\.jpg#zone.ppm#g')
  (cd "$work" && rm -rf q && mkdir q && bash -c "$zcmd" >/dev/null 2>&1)
  alias=-
  [ -f "$work/q/zone.ppm" ] && alias=$("$quality" alias "$work/q/zone.ppm" 4000)
  printf '%-32s %8s %8s %10s\n' "$name" ${stats% *} ${stats#* } "$alias"
done
"$quality" reference "$work/zone.ppm" 1000 1000 "$work/zone_ref.ppm"
printf '%-32s %8s %8s %10s\n' "reference (double Lanczos-3)" 1 - "$("$quality" alias "$work/zone_ref.ppm" 4000)"
exit 0
