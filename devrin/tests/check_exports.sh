#!/bin/sh
# The library must export exactly its three functions.
# usage: check_exports.sh LIBDEVRIN
set -u
actual=$(nm -D --defined-only "$1" | awk '$2 != "A" { sub(/@.*/, "", $3); print $3 }' | sort)
expected=$(printf '%s\n' DI_EnumDeviceInformation DI_SetMessageHandler DI_Start)
if [ "$actual" != "$expected" ]; then
    echo "exported symbols differ; expected:"
    echo "$expected"
    echo "got:"
    echo "$actual"
    exit 1
fi
