#!/bin/sh
# Every #include under src/ stays in its folder or goes to one the layer table
# of src/README.md lets that folder use.
src=${1:?usage: layers.sh SRC_DIR}
table=$(grep '^| `' "$src/README.md" |
  awk -F'|' '{ gsub(/`/, "", $2); gsub(/`/, "", $4); gsub(/^ +| +$/, "", $2); print $2 ":" $4 }')
status=0
cd "$src" || exit 1
for file in $(find . -name '*.cpp' -o -name '*.h' | sed 's#^\./##' | sort); do
  folder=$(dirname "$file")
  allowed=$(printf '%s\n' "$table" | awk -F: -v f="$folder" '$1 == f { print $2 }')
  if ! printf '%s\n' "$table" | grep -q "^$folder:"; then
    echo "$file: folder $folder is not in the layer table"
    status=1
    continue
  fi
  for inc in $(sed -n 's/^#include "\(.*\)\/[^/]*"$/\1/p' "$file"); do
    [ "$inc" = "$folder" ] && continue
    case " $allowed " in
      *" $inc "*) ;;
      *) echo "$file: $folder may not include $inc"; status=1 ;;
    esac
  done
done
[ $status -eq 0 ] && echo "every include follows the layer table"
exit $status
