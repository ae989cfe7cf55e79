#!/bin/sh
# Installs the Debian packages the build and the tests need, if any is missing;
# with "game", only those the game needs (the first part of packages.txt).
set -e
here=$(dirname "$0")
if [ "${1:-}" = game ]; then
  pkgs=$(sed '/^# Tests and tools/q' "$here/packages.txt" | grep -v '^#')
else
  pkgs=$(grep -v '^#' "$here/packages.txt")
fi
# One query for all of them: play.sh runs this at every start.
installed=" $(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' $pkgs 2>/dev/null |
  awk '$1 ~ /^.i/ { printf "%s ", $2 }')"
missing=""
for p in $pkgs; do
  case "$installed" in
    *" $p "*) ;;
    *) missing="$missing $p" ;;
  esac
done
[ -z "$missing" ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
