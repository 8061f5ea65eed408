#!/usr/bin/env bash
# Times lumetto-batch against the JPEG library's own tools, libvips and ImageMagick on the
# same work, in one interleaved run, and prints medians and ratios. The other tools are
# optional: what is not installed is left out. Always exits 0.
#
#   bench/compare.sh [BUILD_DIR] [ROUNDS]     (defaults: build, 5)
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
rounds=${2:-5}
batch=$build/cli/lumetto-batch
make_photo=$build/bench/make_photo
work=$(mktemp -d /tmp/lumetto-compare.XXXXXX)
trap 'rm -rf "$work"' EXIT

if [ ! -x "$batch" ] || [ ! -x "$make_photo" ]; then
  echo "compare: build first (scripts/build build -DCMAKE_BUILD_TYPE=Release)" >&2
  exit 0
fi
have() { command -v "$1" >/dev/null 2>&1; }
im=""
for c in convert-im6.q16 magick /usr/bin/convert; do have "$c" && { im=$c; break; }; done

# Test photos: 24 and 12 megapixels, photo-like, encoded at quality 90.
"$make_photo" 6000 4000 "$work/p24.ppm" && "$batch" "$work/p24.ppm" -q 90 -o "$work/p24.jpg" 2>/dev/null
"$make_photo" 4000 3000 "$work/p12.ppm" && "$batch" "$work/p12.ppm" -q 90 -o "$work/p12.jpg" 2>/dev/null
rm -f "$work/p24.ppm" "$work/p12.ppm"
printf '3 3\n0 -0.4 0\n-0.4 2.75 -0.4\n0 -0.4 0\n' > "$work/sharp.mat"

# name|command (run by bash; $P is the photo, $W the work folder)
jobs=(
  "djpeg 1/1|djpeg -dct fast -nosmooth -outfile /dev/null \$P"
  "cjpeg q60 1/1|cjpeg -quality 60 -baseline -outfile \$W/f.jpg \$P.full.ppm"
  "djpeg 1/2|djpeg -dct fast -nosmooth -scale 1/2 -outfile /dev/null \$P"
  "cjpeg q60 1/2|cjpeg -quality 60 -baseline -outfile \$W/h.jpg \$P.half.ppm"
  "lumetto sharp:50 1/1|$batch \$P -e sharp:50 -q 60 -o \$W/l1.jpg"
  "lumetto sharp:50 1/2|$batch -r 2 \$P -e sharp:50 -q 60 -o \$W/l2.jpg"
  "lumetto soft 1/1|$batch \$P -e soft -q 60 -o \$W/l3.jpg"
  "lumetto pencil 1/1|$batch \$P -e pencil -q 60 -o \$W/l4.jpg"
  "lumetto saturation 1/1|$batch \$P -e saturation -q 60 -o \$W/l5.jpg"
  "lumetto auto 1/1|$batch \$P -e auto -q 60 -o \$W/l6.jpg"
  "lumetto frame:1 1/1|$batch \$P -e frame:1 -q 60 -o \$W/l7.jpg"
  "lumetto glass:1,50 1/1|$batch \$P -e glass:1,50 --seed 1 -q 60 -o \$W/l8.jpg"
)
have vips && jobs+=("vips conv 3x3 1/1|vips conv \$P \"\$W/v.jpg[Q=60]\" \$W/sharp.mat")
[ -n "$im" ] && jobs+=("ImageMagick convolve 3x3 1/1|$im \$P -convolve '0,-0.4,0,-0.4,2.75,-0.4,0,-0.4,0' -quality 60 \$W/m.jpg")
have djpeg && have cjpeg || echo "compare: djpeg/cjpeg missing (apt-get install libjpeg-turbo-progs)" >&2

now_ms() { date +%s%N | awk '{printf "%.1f", $1 / 1e6}'; }
median() { sort -n | awk '{a[NR]=$1} END {if (NR) print (NR % 2 ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2); else print "nan"}'; }

for size in 24 12; do
  P=$work/p$size.jpg; W=$work
  # The encoder's input, decoded once beforehand: the floor times decoding and encoding alone.
  if have djpeg; then
    djpeg -dct fast -nosmooth -outfile "$P.full.ppm" "$P"
    djpeg -dct fast -nosmooth -scale 1/2 -outfile "$P.half.ppm" "$P"
  fi
  declare -A times=()
  for ((r = 0; r < rounds; r++)); do
    # Each round in its own order (the same on every run of the script): a job that comes
    # after ones that allocate no picture meets memory the system has not touched lately,
    # slow to fault in on some virtual machines, and no one job should always be that one.
    order=$(awk -v n=${#jobs[@]} -v s="$r" 'BEGIN {
      srand(s + 1); for (i = 0; i < n; i++) a[i] = i
      for (i = n - 1; i > 0; i--) { j = int(rand() * (i + 1)); t = a[i]; a[i] = a[j]; a[j] = t }
      for (i = 0; i < n; i++) printf "%d ", a[i] }')
    for k in $order; do
      job=${jobs[$k]}
      name=${job%%|*}; cmd=${job#*|}
      case $name in djpeg* | cjpeg*) have djpeg && have cjpeg || continue ;; esac
      t0=$(now_ms)
      P=$P W=$W bash -c "$cmd" >/dev/null 2>&1
      t1=$(now_ms)
      times[$name]+="$(awk -v a="$t0" -v b="$t1" 'BEGIN{printf "%.1f", b - a}') "
    done
  done
  med() { echo "${times[$1]:-}" | tr ' ' '\n' | grep . | median; }
  floor1=$(awk -v a="$(med 'djpeg 1/1')" -v b="$(med 'cjpeg q60 1/1')" 'BEGIN{print a + b}')
  floor2=$(awk -v a="$(med 'djpeg 1/2')" -v b="$(med 'cjpeg q60 1/2')" 'BEGIN{print a + b}')
  echo
  echo "${size} MP photo, $rounds interleaved rounds, median wall time"
  printf '%-34s %10s %10s %16s\n' "work" "ms" "x floor" "fastest-slowest"
  printf '%-34s %10s %10s\n' "codec floor 1/1 (djpeg + cjpeg)" "$floor1" "1.00"
  printf '%-34s %10s %10s\n' "codec floor 1/2 (djpeg + cjpeg)" "$floor2" "1.00"
  for job in "${jobs[@]}"; do
    name=${job%%|*}
    [ -n "${times[$name]:-}" ] || continue
    m=$(echo "${times[$name]}" | tr ' ' '\n' | grep . | median)
    base=$floor1; case $name in *1/2*) base=$floor2 ;; esac
    ratio=$(awk -v m="$m" -v b="$base" 'BEGIN{ if (b > 0) printf "%.2f", m / b; else print "-" }')
    spread=$(echo "${times[$name]}" | tr ' ' '\n' | grep . | sort -n | awk 'NR == 1 {a = $1} {b = $1} END {printf "%.0f-%.0f", a, b}')
    printf '%-34s %10s %10s %16s\n' "$name" "$m" "$ratio" "$spread"
  done
  unset times
done

if [ -x /usr/bin/time ]; then
  echo
  pic=$((6000 * 4000 * 3))
  # sharp follows the decode in the picture's own memory; auto needs the whole picture first.
  for effect in sharp:50 auto; do
    kb=$(/usr/bin/time -f %M "$batch" "$work/p24.jpg" -e $effect -q 60 -o "$work/mem.jpg" 2>&1 >/dev/null | tail -1)
    awk -v kb="$kb" -v pic="$pic" -v e="$effect" 'BEGIN{printf "peak memory, lumetto %s on 24 MP: %.0f MB = %.2f x the picture (%.0f MB)\n", e, kb / 1024, kb * 1024 / pic, pic / 1048576}'
  done
fi
exit 0
