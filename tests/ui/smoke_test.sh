#!/usr/bin/env bash
# The real Lumetto under Xvfb, driven with xdotool: it starts with its caption, Escape
# ends it and the 22 settings are written; a renamed copy keeps its own settings; a JPEG
# opened through the real file dialog, given an effect and saved equals the batch tool's,
# and so does one named on the command line.
# Usage: smoke_test.sh LUMETTO LUMETTO_BATCH WRITE_JPEG   (exit 77: skipped)
set -euo pipefail

if [ "${1:-}" != "--inside" ]; then
  for tool in xvfb-run xdotool xauth; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "smoke test skipped: $tool is missing"
      exit 77
    fi
  done
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" --inside "$@"
fi
shift
lumetto=$1 batch=$2 write_jpeg=$3

work=$(mktemp -d /tmp/lumetto-smoke.XXXXXX)
pid=
trap 'if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
key_dir="$XDG_CONFIG_HOME/アプリケーション ウィザードで生成されたローカル アプリケーション"

fail() { echo "smoke test failed: $*" >&2; exit 1; }

# Starts a program (with any further arguments) and waits for its visible window with the
# given name; sets pid and wid.
start() {
  "$1" "${@:3}" & pid=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name "$2" | head -n 1) || fail "no window named $2"
  xdotool windowfocus --sync "$wid"
  # The menu bar sits above the template's controls: its height is what the window has beyond them.
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  bar=$(( HEIGHT - (339 * 13 + 4) / 8 ))
}

wait_exit() {
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || { wait "$pid" || true; pid=; return 0; }
    sleep 0.1
  done
  fail "the program did not end"
}

# Clicks at dialog units (x, y) of the main window (cx 7, cy 13 for its font).
click_du() {
  xdotool mousemove --window "$wid" $(( $1 * 7 / 4 )) $(( $2 * 13 / 8 + bar )) click 1
  sleep 0.3
}

# The 22 persisted values (an effect added since keeps its own keys beside them).
count_values() {
  grep -cE '^(BasePath|CameraPath|Rate|DspTime|CompressPath|CompressDenom|CompressRate|SameFolder|ExifCheck|Hue|Saturation|Value|Color|PicWindow|Delete|Edge|Depth|Sharp|ModMode|FrameMode|MosaicMode|MosaicRate)=' "$1" || true
}

# 1. Start, Escape, settings written.
start "$lumetto" "るめっと V1.06"
xdotool key Escape
wait_exit
[ "$(count_values "$key_dir/Lumetto.conf")" = 22 ] || fail "Lumetto.conf does not hold 22 values"

# 2. A renamed executable has settings of its own.
cp "$lumetto" "$work/Retouch"
start "$work/Retouch" "るめっと V1.06"
xdotool key Escape
wait_exit
[ "$(count_values "$key_dir/Retouch.conf")" = 22 ] || fail "Retouch.conf does not hold 22 values"

# 3. Saturation, open through the file dialog, save, leave.
mkdir "$work/pics"
"$write_jpeg" "$work/pics/in.jpg" 320 240 || fail "cannot write the fixture"
start "$lumetto" "るめっと V1.06"
click_du 107 272                       # 彩度
click_du 270 297                       # 開く
sleep 1
xdotool type --delay 20 "$work/pics/in.jpg"
xdotool key Return
sleep 1
xdotool windowfocus --sync "$wid"
click_du 270 312                       # 保存: proposes inm.jpg in the picture's folder
sleep 1
xdotool key Return
sleep 1
[ -f "$work/pics/inm.jpg" ] || fail "nothing saved"
xdotool windowfocus --sync "$wid"
xdotool key Escape                     # asks whether to leave
box=$(timeout 10 xdotool search --sync --onlyvisible --name "通知" | head -n 1) || fail "no exit question"
xdotool windowfocus --sync "$box"
xdotool key Return
wait_exit

"$batch" -r 2 -q 60 -e saturation:0,40,10 -o "$work/batch.jpg" "$work/pics/in.jpg" || fail "batch tool failed"
cmp "$work/pics/inm.jpg" "$work/batch.jpg" || fail "the window's file differs from the batch tool's"

# 4. A file named on the command line (relative, as a file manager's "Open with" might) is
# open once the window is up: 保存 at once writes the same picture.
rm "$work/pics/inm.jpg"
cd "$work/pics"
start "$lumetto" "るめっと V1.06" in.jpg
cd - >/dev/null
click_du 270 312                       # 保存
sleep 1
xdotool key Return
sleep 1
[ -f "$work/pics/inm.jpg" ] || fail "the file named on the command line was not opened"
xdotool windowfocus --sync "$wid"
xdotool key Escape
box=$(timeout 10 xdotool search --sync --onlyvisible --name "通知" | head -n 1) || fail "no exit question"
xdotool windowfocus --sync "$box"
xdotool key Return
wait_exit
cmp "$work/pics/inm.jpg" "$work/batch.jpg" || fail "the file opened from the command line differs"
echo "smoke test passed"
