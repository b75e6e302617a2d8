#!/usr/bin/env bash
# Prints the include arrows between the folders of src/ and fails when one runs upwards: each folder may
# include only the folders below it in this order (the table in src/CMakeLists.txt says what each holds).
set -euo pipefail
cd "$(dirname "$0")/../src"
order="platform savefile backup history services program windows rules editwindows folder cli editor app"
grep -rHo '^#include "[a-z]*/' --include='*.h' --include='*.cpp' . |
    sed 's#^\./##; s#:\#include "# #; s#/$##' |
    awk -v order="$order" '
        { from = $1; sub(/\/.*/, "", from); if (from ~ /\./) from = "(src)"; to = $2 }
        from != to { arrows[from " -> " to]++ }
        END {
            n = split(order, names, " ")
            for (i = 1; i <= n; i++) floor[names[i]] = i
            floor["(src)"] = n + 1
            bad = 0
            for (a in arrows) {
                split(a, ends, " -> ")
                if (!(ends[1] in floor) || !(ends[2] in floor)) { print "unknown folder: " a; bad = 1; continue }
                up = floor[ends[1]] <= floor[ends[2]]
                printf "%-24s %3d%s\n", a, arrows[a], up ? "   runs upwards" : ""
                if (up) bad = 1
            }
            exit bad
        }' | sort
