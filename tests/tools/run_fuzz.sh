#!/bin/sh
# Builds a libFuzzer target with clang (when one of its sources is newer than
# the binary) and runs it for a bounded time.  Skipped (77) without clang++.
#
# usage: run_fuzz.sh CLANGXX SOURCE_ROOT OUT_DIR NAME SECONDS DICT SOURCE...
# The sources and the dictionary are named from the source root, which is
# also the include path.
set -u
clangxx=$1
root=$2
out=$3
name=$4
seconds=$5
dict=$6
shift 6

if [ -z "$clangxx" ] || ! command -v "$clangxx" >/dev/null 2>&1; then
    echo "clang++ not found; fuzzing skipped"
    exit 77
fi

mkdir -p "$out" || exit 1
bin="$out/$name"
sources=""
folders=""
for source in "$@"; do
    sources="$sources $root/$source"
    folders="$folders $root/$(dirname "$source")"
done
# shellcheck disable=SC2086 # the lists are split on purpose
if [ ! -x "$bin" ] || [ -n "$(find $folders \( -name '*.cpp' -o -name '*.h' \) -newer "$bin")" ]; then
    echo "building $bin"
    "$clangxx" -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined \
        -fno-sanitize-recover=undefined -I"$root" $sources -o "$bin.tmp" || exit 1
    mv "$bin.tmp" "$bin" || exit 1
fi

corpus=$(mktemp -d) || exit 1
trap 'rm -rf "$corpus"' EXIT
cd "$corpus" || exit 1
"$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -print_final_stats=1 \
    -dict="$root/$dict" -artifact_prefix="$corpus/" "$corpus" >"$corpus/log" 2>&1
status=$?
tail -n 40 "$corpus/log"
if [ "$status" -ne 0 ]; then
    # Keep what failed for a rerun: "$bin" FILE.
    mkdir -p "$out/crashes" && cp "$corpus"/crash-* "$corpus"/leak-* "$corpus"/timeout-* "$corpus"/oom-* "$out/crashes/" 2>/dev/null
    echo "fuzzer failed ($status); inputs kept in $out/crashes"
fi
exit "$status"
