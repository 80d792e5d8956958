#!/bin/sh
# Runs a libFuzzer target for a bounded time on a copy of its seed corpus.
# A crash, a hang or a sanitizer report fails (exit status not 0); the input
# that caused it is kept in the build directory.
#   tools/run-fuzz.sh FUZZER SEED_DIR SECONDS ARTIFACT_DIR
set -eu
fuzzer=$1 seeds=$2 seconds=$3 artifacts=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/lora-fuzz-corpus.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
mkdir -p "$artifacts"
cp "$seeds"/* "$work"/
"$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
  -print_final_stats=1 -artifact_prefix="$artifacts/" "$work"
