#!/bin/sh
# Installs the Debian packages the build and the tests need, if any is missing.
set -e
here=$(dirname "$0")
pkgs=$(grep -v '^#' "$here/packages.txt")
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
