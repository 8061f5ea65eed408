#!/bin/sh
# The batch tool loads libjpeg, libexpat, the picture libraries (libpng, libwebp, libtiff,
# zlib under libpng; libheif only when it meets a HEIF file), Little CMS for HEIF colour
# descriptions and the C and C++ runtimes, nothing of a window kit:
# check_batch_libraries.sh PROGRAM
needed=$(readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p') || exit 1
[ -n "$needed" ] || { echo "no libraries listed for $1"; exit 1; }
status=0
for library in $needed; do
  case "$library" in
    libjpeg.so.*|libexpat.so.*|libstdc++.so.*|libm.so.*|libgcc_s.so.*|libc.so.*) ;;
    libheif.so.*|libpng16.so.*|libwebp.so.*|libwebpdemux.so.*|libtiff.so.*|libz.so.*|liblcms2.so.*) ;;
    libasan.so.*|libubsan.so.*|libtsan.so.*) ;;  # a sanitizer build's runtime
    *) echo "$1 needs $library"; status=1 ;;
  esac
done
exit $status
