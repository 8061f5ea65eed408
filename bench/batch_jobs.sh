#!/usr/bin/env bash
# Wall time of lumetto-batch over 20 copies of a 12-megapixel photo with -j 1 and -j 2
# (and more when given), interleaved over the rounds with the codec floor (djpeg + cjpeg of
# the same photo, once per round); prints the median time per file of each, its ratio to
# the floor and to -j 1, and checks that every -j wrote the same bytes. Two stacks: sharp
# alone (the effect follows the decode) and sharp then the dotted frame (whole pictures,
# random draws). Always exits 0.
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
have_codec=yes
command -v djpeg >/dev/null && command -v cjpeg >/dev/null || have_codec=no

files=20
mkdir -p "$work/in"
"$make_photo" 4000 3000 "$work/p.ppm" && "$batch" "$work/p.ppm" -q 90 -o "$work/p.jpg" 2>/dev/null
rm -f "$work/p.ppm"
[ $have_codec = yes ] && djpeg -dct fast -nosmooth -outfile "$work/p.full.ppm" "$work/p.jpg"
for i in $(seq -w 1 $files); do cp "$work/p.jpg" "$work/in/photo$i.jpg"; done
stacks=("-e sharp:50" "-e sharp:50 -e frame:6")

now() { date +%s.%N; }
declare -A times
for round in $(seq 1 "$rounds"); do
  if [ $have_codec = yes ]; then
    t0=$(now)
    djpeg -dct fast -nosmooth -outfile /dev/null "$work/p.jpg"
    cjpeg -quality 60 -baseline -outfile "$work/floor.jpg" "$work/p.full.ppm"
    times[floor]+="$(awk -v s="$t0" -v e="$(now)" 'BEGIN {print e - s}') "
  fi
  for s in "${!stacks[@]}"; do
    for j in "${jobs[@]}"; do
      out=$work/out$s-$j
      rm -rf "$out"; mkdir -p "$out"
      t0=$(now)
      # shellcheck disable=SC2086
      "$batch" -j "$j" --seed 1 ${stacks[$s]} -q 60 -o "$out/" "$work"/in/*.jpg 2>/dev/null
      times[$s-$j]+="$(awk -v s="$t0" -v e="$(now)" 'BEGIN {print (e - s) / '$files'}') "
    done
  done
done

median() { tr ' ' '\n' | grep . | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
floor=$(echo "${times[floor]:-}" | median)
echo "lumetto-batch, $files x 12 MP JPEG, -q 60, median of $rounds (cores: $(nproc))"
[ -n "$floor" ] && printf '  codec floor (djpeg + cjpeg, one file)  %6.1f ms\n' "$(awk -v f="$floor" 'BEGIN {print f * 1000}')"
for s in "${!stacks[@]}"; do
  echo "  ${stacks[$s]}"
  base=$(echo "${times[$s-${jobs[0]}]}" | median)
  for j in "${jobs[@]}"; do
    m=$(echo "${times[$s-$j]}" | median)
    same=yes
    for f in "$work/out$s-${jobs[0]}"/*; do cmp -s "$f" "$work/out$s-$j/$(basename "$f")" || same=no; done
    ratio=""
    [ -n "$floor" ] && ratio=$(awk -v f="$floor" -v m="$m" 'BEGIN {printf "x%.2f floor", m / f}')
    printf '    -j %-3s %6.1f ms a file  %s  x%.2f faster than -j %s  same bytes: %s\n' "$j" \
      "$(awk -v m="$m" 'BEGIN {print m * 1000}')" "$ratio" "$(awk -v b="$base" -v m="$m" 'BEGIN {print b / m}')" \
      "${jobs[0]}" "$same"
  done
done
exit 0
