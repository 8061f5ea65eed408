#!/usr/bin/env bash
# Builds the Debian package from a built tree and checks it: its file list, its
# dependencies taken from the programs' libraries, the desktop entry and the AppStream
# data validated, and the packaged programs run. Lintian too, where it is installed.
# Usage: package_test.sh BUILD_DIR   (exit 77: skipped)
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

for tool in cpack dpkg-deb dpkg-shlibdeps; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "package test skipped: $tool is missing"
    exit 77
  fi
done
if [ ! -x "$build/app/Lumetto" ]; then
  echo "package test skipped: $build has no window program"
  exit 77
fi

work=$(mktemp -d /tmp/lumetto-package.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "package test failed: $*" >&2; exit 1; }

cpack -G DEB -B "$work/out" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$work"/out/lumetto_*.deb)

# Every file the package holds, and nothing else.
expected="./usr/bin/Lumetto
./usr/bin/lumetto-batch
./usr/share/applications/lumetto.desktop
./usr/share/bash-completion/completions/lumetto-batch
./usr/share/doc/lumetto/changelog.gz
./usr/share/doc/lumetto/copyright
./usr/share/icons/hicolor/16x16/apps/lumetto.png
./usr/share/icons/hicolor/256x256/apps/lumetto.png
./usr/share/icons/hicolor/32x32/apps/lumetto.png
./usr/share/icons/hicolor/48x48/apps/lumetto.png
./usr/share/icons/hicolor/scalable/apps/lumetto.svg
./usr/share/man/man1/Lumetto.1.gz
./usr/share/man/man1/lumetto-batch.1.gz
./usr/share/metainfo/io.github.lumetto.Lumetto.metainfo.xml"
actual=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | LC_ALL=C sort)
if [ "$actual" != "$expected" ]; then
  diff <(echo "$expected") <(echo "$actual") >&2 || true
  fail "the file list differs (< expected, > packaged)"
fi

depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libjpeg62-turbo libexpat1 libheif1 libpng16-16 libwebp7 libwebpdemux2 libtiff6 libc6 \
    fonts-ipafont-gothic; do
  [[ "$depends" == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done

dpkg-deb -x "$deb" "$work/root"
if command -v desktop-file-validate >/dev/null 2>&1; then
  out=$(desktop-file-validate "$work/root/usr/share/applications/lumetto.desktop" 2>&1) || fail "desktop entry: $out"
  [ -z "$out" ] || fail "desktop entry: $out"
else
  echo "package test: desktop-file-validate is missing, desktop entry not validated"
fi
if command -v appstreamcli >/dev/null 2>&1; then
  appstreamcli validate --no-net "$work/root/usr/share/metainfo/io.github.lumetto.Lumetto.metainfo.xml" \
    >"$work/appstream.log" 2>&1 || { cat "$work/appstream.log" >&2; fail "AppStream data"; }
else
  echo "package test: appstreamcli is missing, AppStream data not validated"
fi

"$work/root/usr/bin/lumetto-batch" --help >/dev/null || fail "the packaged lumetto-batch does not run"
[[ "$("$work/root/usr/bin/Lumetto" --version)" == "Lumetto "* ]] || fail "the packaged Lumetto gives no version"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/root/usr/bin/Lumetto" 2>"$work/nodisplay" || status=$?
[ "$status" = 1 ] && grep -q '^no display: Lumetto' "$work/nodisplay" || fail "the packaged Lumetto does not start"

# Both programs as hardened as Debian's own, with no compiler's version string left in them.
for program in Lumetto lumetto-batch; do
  binary=$work/root/usr/bin/$program
  if command -v hardening-check >/dev/null 2>&1; then
    # Bookworm's C start-up files carry no IBT/SHSTK mark, so no program linked there gets
    # one; the landing pads -fcf-protection puts in the code are checked instead.
    out=$(hardening-check --nocfprotection "$binary" 2>&1) || fail "hardening-check $program: $out"
  fi
  objdump -d "$binary" | grep -c endbr64 >/dev/null || fail "$program has no control-flow landing pads"
  if readelf -S "$binary" | grep -q '\.comment'; then fail "$program keeps a .comment section"; fi
done

if command -v lintian >/dev/null 2>&1; then
  status=0
  lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || status=$?
  grep -v '^running with root privileges' "$work/lintian.log" || true
  [ "$status" = 0 ] || fail "lintian"
fi
echo "package test passed: $(basename "$deb")"
