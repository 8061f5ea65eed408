#!/usr/bin/env bash
# Wall time of lumetto-batch over 20 copies of a 12-megapixel photo with -j 1 and -j 2
# (and more when given), interleaved over the rounds; prints the median of each and the
# ratio to -j 1, and checks that every -j wrote the same bytes. Always exits 0.
#
#   bench/batch_jobs.sh [BUILD_DIR] [ROUNDS] [JOBS...]     (defaults: build, 3, 1 2)
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
rounds=${2:-3}
shift 2 2>/dev/null
jobs=("$@")
[ ${#jobs[@]} -gt 0 ] || jobs=(1 2)
batch=$build/cli/lumetto-batch
make_photo=$build/bench/make_photo
work=$(mktemp -d /tmp/lumetto-jobs.XXXXXX)
trap 'rm -rf "$work"' EXIT

if [ ! -x "$batch" ] || [ ! -x "$make_photo" ]; then
  echo "batch_jobs: build first (scripts/build build -DCMAKE_BUILD_TYPE=Release)" >&2
  exit 0
fi

mkdir -p "$work/in"
"$make_photo" 4000 3000 "$work/p.ppm" && "$batch" "$work/p.ppm" -q 90 -o "$work/p.jpg" 2>/dev/null
rm -f "$work/p.ppm"
for i in $(seq -w 1 20); do cp "$work/p.jpg" "$work/in/photo$i.jpg"; done
effects=(-e sharp:50 -e frame:6)

declare -A times
for round in $(seq 1 "$rounds"); do
  for j in "${jobs[@]}"; do
    out=$work/out$j
    rm -rf "$out"; mkdir -p "$out"
    start=$(date +%s.%N)
    "$batch" -j "$j" --seed 1 "${effects[@]}" -q 60 -o "$out/" "$work"/in/*.jpg 2>/dev/null
    end=$(date +%s.%N)
    times[$j]+="$(awk -v s="$start" -v e="$end" 'BEGIN {print e - s}') "
  done
done

median() { tr ' ' '\n' | grep . | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
base=$(echo "${times[${jobs[0]}]}" | median)
echo "lumetto-batch, 20 x 12 MP JPEG, ${effects[*]} -q 60, median of $rounds (cores: $(nproc))"
for j in "${jobs[@]}"; do
  m=$(echo "${times[$j]}" | median)
  same=yes
  for f in "$work/out${jobs[0]}"/*; do cmp -s "$f" "$work/out$j/$(basename "$f")" || same=no; done
  printf '  -j %-3s %7.2f s   x%.2f   same bytes as -j %s: %s\n' "$j" "$m" "$(awk -v b="$base" -v m="$m" 'BEGIN {print b / m}')" "${jobs[0]}" "$same"
done
exit 0
