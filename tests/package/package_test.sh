#!/usr/bin/env bash
# Builds the two Debian packages from a built tree and checks them: each one's file list,
# their dependencies taken from the programs' libraries (none graphical for lumetto-batch),
# the desktop entry and the AppStream data validated, and each packaged program run from
# its package alone. Lintian too, where it is installed.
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
batch_deb=$(ls "$work"/out/lumetto-batch_*.deb)
window_deb=$(ls "$work"/out/lumetto_*.deb)
[ "$(ls "$work"/out/*.deb | wc -l)" = 2 ] || fail "other packages than lumetto and lumetto-batch: $(ls "$work"/out)"

# Every file a package holds, and nothing else; its file name is Debian's own.
check_package() {
  local deb=$1 expected=$2 actual
  actual=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | LC_ALL=C sort)
  if [ "$actual" != "$expected" ]; then
    diff <(echo "$expected") <(echo "$actual") >&2 || true
    fail "the file list of $(basename "$deb") differs (< expected, > packaged)"
  fi
  [ "$(basename "$deb")" = "$(dpkg-deb -f "$deb" Package)_$(dpkg-deb -f "$deb" Version)_$(dpkg-deb -f "$deb" Architecture).deb" ] ||
    fail "$(basename "$deb") is not named package_version_architecture.deb"
}
check_package "$batch_deb" "./usr/bin/lumetto-batch
./usr/share/bash-completion/completions/lumetto-batch
./usr/share/doc/lumetto-batch/changelog.gz
./usr/share/doc/lumetto-batch/copyright
./usr/share/man/man1/lumetto-batch.1.gz"
check_package "$window_deb" "./usr/bin/Lumetto
./usr/share/applications/lumetto.desktop
./usr/share/doc/lumetto/changelog.gz
./usr/share/doc/lumetto/copyright
./usr/share/icons/hicolor/16x16/apps/lumetto.png
./usr/share/icons/hicolor/256x256/apps/lumetto.png
./usr/share/icons/hicolor/32x32/apps/lumetto.png
./usr/share/icons/hicolor/48x48/apps/lumetto.png
./usr/share/icons/hicolor/scalable/apps/lumetto.svg
./usr/share/man/man1/Lumetto.1.gz
./usr/share/metainfo/io.github.lumetto.Lumetto.metainfo.xml"

# A relation field's package names, one a line.
names() { dpkg-deb -f "$1" "$2" | tr ',|' '\n\n' | sed 's/^ *//; s/[ (].*//' | sed '/^$/d'; }
has_all() {
  local deb=$1 field=$2 listed
  listed=$(names "$deb" "$field")
  shift 2
  for needed in "$@"; do
    grep -qx "$needed" <<<"$listed" || fail "$(basename "$deb") $field lacks $needed: $(dpkg-deb -f "$deb" "$field")"
  done
}
has_all "$batch_deb" Depends libjpeg62-turbo libexpat1 libheif1 libpng16-16 libwebp7 libwebpdemux2 libtiff6 libc6 libstdc++6
graphical=$(names "$batch_deb" Depends | grep -E '^(libqt6|qt6-|libgl|libegl|libx11|libxcb|libwayland|libxkb|libfontconfig|fonts-)' || true)
[ -z "$graphical" ] || fail "lumetto-batch depends on graphical packages: $graphical"
[ -z "$(dpkg-deb -f "$batch_deb" Recommends)" ] || fail "lumetto-batch recommends: $(dpkg-deb -f "$batch_deb" Recommends)"
has_all "$window_deb" Depends libqt6widgets6 libjpeg62-turbo libexpat1 libheif1 libpng16-16 libwebp7 libtiff6 libc6
has_all "$window_deb" Recommends fonts-ipafont-gothic qt6-translations-l10n qt6-wayland
has_all "$window_deb" Suggests lumetto-batch
if names "$window_deb" Depends | grep -qx -e fonts-ipafont-gothic -e lumetto-batch; then
  fail "lumetto depends on more than its libraries: $(dpkg-deb -f "$window_deb" Depends)"
fi

dpkg-deb -x "$batch_deb" "$work/batch"
dpkg-deb -x "$window_deb" "$work/window"
for package in batch window; do
  doc=$(ls -d "$work/$package"/usr/share/doc/*)
  cmp -s "$doc/copyright" "$source_dir/packaging/copyright" || fail "$doc/copyright is not packaging/copyright"
  zcat "$doc/changelog.gz" | head -1 | grep -q "^lumetto ($(dpkg-deb -f "$window_deb" Version)) " ||
    fail "$doc/changelog.gz does not start with this version"
done
if command -v desktop-file-validate >/dev/null 2>&1; then
  out=$(desktop-file-validate "$work/window/usr/share/applications/lumetto.desktop" 2>&1) || fail "desktop entry: $out"
  [ -z "$out" ] || fail "desktop entry: $out"
else
  echo "package test: desktop-file-validate is missing, desktop entry not validated"
fi
if command -v appstreamcli >/dev/null 2>&1; then
  appstreamcli validate --no-net --pedantic "$work/window/usr/share/metainfo/io.github.lumetto.Lumetto.metainfo.xml" \
    >"$work/appstream.log" 2>&1 || { cat "$work/appstream.log" >&2; fail "AppStream data"; }
else
  echo "package test: appstreamcli is missing, AppStream data not validated"
fi

"$work/batch/usr/bin/lumetto-batch" --help >/dev/null || fail "the packaged lumetto-batch does not run"
[[ "$("$work/window/usr/bin/Lumetto" --version)" == "Lumetto "* ]] || fail "the packaged Lumetto gives no version"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/window/usr/bin/Lumetto" 2>"$work/nodisplay" || status=$?
[ "$status" = 1 ] && grep -q '^no display: Lumetto' "$work/nodisplay" || fail "the packaged Lumetto does not start"

# The checking tools that only scripts/setup --all installs run where they are installed;
# the last line names those that were not.
skipped=""
for tool in hardening-check lintian; do
  command -v "$tool" >/dev/null 2>&1 || skipped="$skipped $tool"
done
installed() { [[ " $skipped " != *" $1 "* ]]; }

# Both programs as hardened as Debian's own, with no compiler's version string left in them.
for binary in "$work/window/usr/bin/Lumetto" "$work/batch/usr/bin/lumetto-batch"; do
  program=$(basename "$binary")
  if installed hardening-check; then
    # Bookworm's C start-up files carry no IBT/SHSTK mark, so no program linked there gets
    # one; the landing pads -fcf-protection puts in the code are checked instead.
    out=$(hardening-check --nocfprotection "$binary" 2>&1) || fail "hardening-check $program: $out"
  fi
  objdump -d "$binary" | grep -c endbr64 >/dev/null || fail "$program has no control-flow landing pads"
  if readelf -S "$binary" | grep -q '\.comment'; then fail "$program keeps a .comment section"; fi
done

if installed lintian; then
  status=0
  lintian --pedantic --fail-on error,warning "$batch_deb" "$window_deb" >"$work/lintian.log" 2>&1 || status=$?
  grep -v '^running with root privileges' "$work/lintian.log" || true
  [ "$status" = 0 ] || fail "lintian"
fi
[ -z "$skipped" ] || echo "package test: not installed, so not run:$skipped (scripts/setup --all installs them)"
echo "package test passed: $(basename "$batch_deb") $(basename "$window_deb")"
