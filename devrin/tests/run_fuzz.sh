#!/bin/sh
# Builds the fuzz target with clang's libFuzzer (when a source is newer than
# the binary) and runs it for a bounded time.  Skipped (77) without clang++.
#
# usage: run_fuzz.sh CLANGXX DEVRIN_DIR OUT_DIR [SECONDS]
set -u
clangxx=$1
src=$2
out=$3
seconds=${4:-30}

if [ -z "$clangxx" ] || ! command -v "$clangxx" >/dev/null 2>&1; then
    echo "clang++ not found; fuzzing skipped"
    exit 77
fi

mkdir -p "$out" || exit 1
bin="$out/devrin_fuzz"
sources="$src/fuzz/devrin_fuzz.cpp $src/edid.cpp $src/text.cpp"
if [ ! -x "$bin" ] || [ -n "$(find "$src" \( -name '*.cpp' -o -name '*.h' \) -newer "$bin")" ]; then
    echo "building $bin"
    "$clangxx" -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined \
        -fno-sanitize-recover=undefined -I"$src/.." $sources -o "$bin.tmp" || exit 1
    mv "$bin.tmp" "$bin" || exit 1
fi

corpus=$(mktemp -d) || exit 1
trap 'rm -rf "$corpus"' EXIT
cd "$corpus" || exit 1
"$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -print_final_stats=1 \
    -dict="$src/fuzz/devrin.dict" -artifact_prefix="$corpus/" "$corpus" >"$corpus/log" 2>&1
status=$?
tail -n 40 "$corpus/log"
if [ "$status" -ne 0 ]; then
    # Keep what failed for a rerun: "$bin" FILE.
    mkdir -p "$out/crashes" && cp "$corpus"/crash-* "$corpus"/leak-* "$corpus"/timeout-* "$corpus"/oom-* "$out/crashes/" 2>/dev/null
    echo "fuzzer failed ($status); inputs kept in $out/crashes"
fi
exit "$status"
