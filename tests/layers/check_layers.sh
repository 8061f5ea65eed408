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
# Within a folder no files include each other round in a circle (a header and its source
# count as one file), so each can be read and changed from the bottom up.
untangled() {
  folder=$1
  loop=$(for file in "$folder"/*.h "$folder"/*.cpp; do
           [ -f "$file" ] || continue
           from=${file%.*}
           for to in $(sed -n 's/^#include "\('"$folder"'\/[A-Za-z0-9_]*\)\.h".*/\1/p' "$file"); do
             [ "$to" = "$from" ] || echo "$from $to"
           done
         done | tsort 2>&1 >/dev/null) || { echo "$folder/ includes itself round:"; echo "$loop"; status=1; }
}
check files
check picture
check effects picture
check settings effects picture
check engine files settings effects picture
check batch files engine settings effects picture
check platform
check res platform effects picture
check ui res platform batch engine files settings effects picture
check cli batch engine files settings effects picture
check app ui res platform
for folder in files picture settings engine batch cli; do
  untangled $folder
done
exit $status
