#!/bin/sh
# A library must export exactly the functions of its header.
# usage: check_exports.sh LIBRARY NAME...
set -u
library=$1
shift
actual=$(nm -D --defined-only "$library" | awk '$2 != "A" { sub(/@.*/, "", $3); print $3 }' | sort)
expected=$(printf '%s\n' "$@" | sort)
if [ "$actual" != "$expected" ]; then
    echo "exported symbols differ; expected:"
    echo "$expected"
    echo "got:"
    echo "$actual"
    exit 1
fi
