#!/bin/sh
# seeds.sh DIR FILE...: writes the input of every case of the case files into DIR, one
# file per case named after its case file and its number (the format is in run_cases),
# and a few inputs at the reader's limits that mutation reaches only slowly.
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
awk -v dir="$dir" '
  function rep(text, n,   out) { out = ""; while (n-- > 0) out = out text; return out }
  BEGIN {
    printf "%sa%s.\n", rep("(", 6000), rep(")", 6000) > (dir "/limit-nesting")
    printf "f(a%s).\n", rep(",a", 6000) > (dir "/limit-tokens")
    printf "%s.\n\"%s\".\n", rep("+", 2100), rep("\\x41\\", 1000) > (dir "/limit-names")
    printf "1.%s.\n%s.\n", rep("5", 4100), rep("9", 4100) > (dir "/limit-digits")
  }'
touch "$dir/.made"
