#!/bin/sh
# Every folder includes only its own headers and those of the folders below it, so that no
# layer reaches up: check_layers.sh SOURCE_DIR
cd "$1" || exit 1
status=0
check() {
  folder=$1; shift
  allowed=" $folder $* "
  for file in "$folder"/*.h "$folder"/*.cpp; do
    [ -f "$file" ] || continue
    for used in $(sed -n 's/^#include "\([a-z_]*\)\/.*/\1/p' "$file" | sort -u); do
      case "$allowed" in
        *" $used "*) ;;
        *) echo "$file includes $used/, which is not below $folder/"; status=1 ;;
      esac
    done
  done
}
check files
check picture
check effects picture
check settings effects picture
check engine files settings effects picture
check batch files engine settings effects picture
check platform
check res platform
check ui res platform batch engine files settings effects picture
check cli batch engine files settings effects picture
check app ui res platform
exit $status
