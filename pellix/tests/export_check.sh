#!/bin/sh
# Runs the exported GetHWInfo against a generated BIOS segment: a copy of the
# library with its own quillon.ini, and a private mount namespace in which a
# temporary folder holding a fake "mem" is mounted on /dev.  Nothing outside
# the namespace sees the mount.  Skipped (77) where namespaces are not allowed.
#
# With "short", the fake "mem" ends inside the segment: the exports answer 0
# and show no message.
#
# usage: export_check.sh LAYOUT_CHECK LIBPELLIX [board|short]
set -u
checker=$1
lib=$2
mode=${3:-board}
make=--make-fixture
check=--fake-board
if [ "$mode" = short ]; then
    make=--make-short-fixture
    check=--short-mem
fi

tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/dev" "$tmp/lib" || exit 1
cp "$lib" "$tmp/lib/libpellix.so" || exit 1
"$checker" "$make" "$tmp" || exit 1

if ! unshare -m sh -c 'mount --bind "$1" /dev' sh "$tmp/dev" 2>/dev/null; then
    echo "cannot mount in a private namespace here; skipped"
    exit 77
fi
unshare -m sh -c 'mount --bind "$1/dev" /dev && "$2" "$1/lib/libpellix.so" "$3"' \
    sh "$tmp" "$checker" "$check"
