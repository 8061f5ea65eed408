#!/usr/bin/env bash
# The batch tool of a ThreadSanitizer build over a small mixed folder (JPEGs baseline,
# progressive and tiny, a BMP, a PPM) with two jobs, for every effect; each result must
# equal the one job's. Any report of the checker fails the run.
# tests/tsan/batch_folder.sh BUILD_DIR
set -euo pipefail
build=$1
tool=$build/cli/lumetto-batch
work=$(mktemp -d /tmp/lumetto-tsan.XXXXXX)
trap 'rm -rf "$work"' EXIT

# A binary PPM of noise with a gradient, W×H.
picture() {
  { printf 'P6\n%d %d\n255\n' "$1" "$2"; head -c $(($1 * $2 * 3)) /dev/urandom; } > "$3"
}
mkdir "$work/in"
picture 1200 900 "$work/big.ppm"
picture 640 480 "$work/mid.ppm"
picture 7 5 "$work/tiny.ppm"
picture 300 200 "$work/bitmap.ppm"
cjpeg -quality 90 "$work/big.ppm" > "$work/in/big.jpg"
cjpeg -quality 80 -progressive "$work/mid.ppm" > "$work/in/progressive.jpg"
cjpeg "$work/tiny.ppm" > "$work/in/tiny.jpg"
"$tool" -o "$work/in/bitmap.bmp" "$work/bitmap.ppm"
picture 320 240 "$work/in/netpbm.ppm"
inputs=("$work"/in/*)

for effect in sharp pencil soft saturation auto frame glass; do
  for jobs in 1 2; do
    mkdir -p "$work/out-$jobs"
    if ! "$tool" --quiet --seed 7 -j "$jobs" -e "$effect" -o "$work/out-$jobs/" "${inputs[@]}"; then
      echo "tsan batch: $effect -j $jobs failed" >&2
      exit 1
    fi
  done
  if ! diff -r "$work/out-1" "$work/out-2" >/dev/null; then
    echo "tsan batch: $effect: -j 2 wrote other bytes than -j 1" >&2
    exit 1
  fi
  rm -rf "$work/out-1" "$work/out-2"
done
echo "tsan batch: ${#inputs[@]} files, every effect, -j 1 and -j 2: no report" >&2
