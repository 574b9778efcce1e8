#!/bin/sh
# seeds.sh DIR FILE...: writes the input of every case of the case files into DIR, one
# file per case named after its case file and its number (the format is in run_cases).
export LC_ALL=C
dir=$1
shift
rm -rf "$dir"
mkdir -p "$dir"
for file in "$@"; do
  group=$(basename "$file" .cases)
  awk -v out="$dir/$group-" '
    /^=== / { if (name) close(name); n++; name = out n; printf "" > name; taking = 1; next }
    /^--- expect$/ { taking = 0; next }
    taking { print > name }
  ' "$file"
done
touch "$dir/.made"
