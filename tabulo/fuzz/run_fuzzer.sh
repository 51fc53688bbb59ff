#!/bin/sh
# Builds the DMI fuzz target (when its sources changed) and runs it for a
# bounded time on the fixture tables.  Exit 77 tells CTest that the test
# was skipped because clang++ is not installed.
#   run_fuzzer.sh FUZZ_SOURCE_DIR BUILD_DIR SECONDS DATA_DIR
set -eu
source_dir=$1
build_dir=$2
seconds=$3
data_dir=$4

if ! command -v clang++ >/dev/null 2>&1; then
    echo "clang++ not found: the fuzz target is not built"
    exit 77
fi

cmake -S "$source_dir/standalone" -B "$build_dir" -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" -j2

work=$(mktemp -d "${TMPDIR:-/tmp}/tabulo-fuzz-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus" "$work/seeds"
cp "$data_dir"/smbios/*.bin "$data_dir"/fseg/*.fseg "$work/seeds/"

# A finding is kept in the build folder, where the next run does not clear it.
mkdir -p "$build_dir/findings"
"$build_dir/tabulo_dmi_fuzzer" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build_dir/findings/" \
    "$work/corpus" "$work/seeds"
