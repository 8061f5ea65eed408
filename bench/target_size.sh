#!/usr/bin/env bash
# "Fit under a size" on 10 different 12-megapixel photos (JPEG q95): lumetto-batch
# --target-size (-j 1, and one job a core) beside jpegoptim --size (which rewrites copies in
# place), interleaved over the rounds; prints each one's median wall time, the largest
# result, and the mean quality ImageMagick's identify estimates for the results. The tools
# that are not installed are left out. Always exits 0.
#
#   bench/target_size.sh [BUILD_DIR] [ROUNDS] [SIZE_KB]     (defaults: build, 3, 500)
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
rounds=${2:-3}
size=${3:-500}
batch=$build/cli/lumetto-batch
make_photo=$build/bench/make_photo
work=$(mktemp -d /tmp/lumetto-target.XXXXXX)
trap 'rm -rf "$work"' EXIT
if [ ! -x "$batch" ] || [ ! -x "$make_photo" ]; then
  echo "target_size: build first (scripts/build build -DCMAKE_BUILD_TYPE=Release -DLUMETTO_BENCH=ON)" >&2
  exit 0
fi
have() { command -v "$1" >/dev/null 2>&1; }

sizes=(4000x3000 3000x4000 4240x2832 2832x4240 3464x3464)
mkdir -p "$work/in"
for i in $(seq 0 9); do
  s=${sizes[$((i % 5))]}
  look=""; [ $i -ge 5 ] && look="-e sharp:80"
  "$make_photo" "${s%x*}" "${s#*x}" "$work/p.ppm" && "$batch" -q 95 $look "$work/p.ppm" -o "$work/in/p$i.jpg" 2>/dev/null
done
rm -f "$work/p.ppm"

now() { date +%s.%N; }
declare -A times
for r in $(seq 1 "$rounds"); do
  for j in 1 "$(nproc)"; do
    rm -rf "$work/lumetto$j"; mkdir -p "$work/lumetto$j"
    t0=$(now); "$batch" -j "$j" --target-size "${size}k" -o "$work/lumetto$j/" "$work"/in/*.jpg 2>/dev/null; t1=$(now)
    times[lumetto$j]+="$(echo "$t1 - $t0" | bc) "
  done
  if have jpegoptim; then
    rm -rf "$work/jpegoptim"; cp -r "$work/in" "$work/jpegoptim"
    t0=$(now); jpegoptim -q --size="${size}k" "$work"/jpegoptim/*.jpg; t1=$(now)
    times[jpegoptim]+="$(echo "$t1 - $t0" | bc) "
  fi
done
median() { tr ' ' '\n' | grep -v '^$' | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
printf '%-28s %9s %12s %10s\n' "work (10 photos, ${size} KB)" "median s" "largest KB" "quality"
for tool in lumetto1 "lumetto$(nproc)" jpegoptim; do
  [ -n "${times[$tool]:-}" ] || continue
  t=$(echo "${times[$tool]}" | median)
  largest=$(ls -l "$work/$tool"/*.jpg | awk '{print $5}' | sort -n | tail -1)
  q=""; have identify && q=$(identify -format '%Q\n' "$work/$tool"/*.jpg | awk '{s+=$1} END {printf "%.1f", s/NR}')
  label=$tool; [ "${tool#lumetto}" != "$tool" ] && label="lumetto-batch -j ${tool#lumetto}"
  printf '%-28s %9.2f %12.1f %10s\n' "$label" "$t" "$(echo "$largest / 1024" | bc -l)" "$q"
done
