#!/usr/bin/env bash
# Checks the layers of src/ against their one table, TARVOLEN_LAYERS in src/CMakeLists.txt:
#  - every folder of src/ is a layer of the table, with a CMakeLists.txt of its own, and the README's
#    table of the source lists the same folders in the same order;
#  - a folder includes only folders above it in the table (it prints every arrow between folders);
#  - a QtCore layer includes nothing of QtGui or QtWidgets: not <QtWidgets/QWidget>, and with
#    --qtcore=DIR[:DIR...] (Qt's QtCore include folders) no <QClass> header that QtCore does not have.
# --quiet prints only what fails. Exits 1 on the first kind of fault it finds, after listing them all.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
quiet=0
qtcore=""
for arg in "$@"; do
    case $arg in
        --quiet) quiet=1 ;;
        --qtcore=*) qtcore=${arg#--qtcore=} ;;
        *) echo "usage: $0 [--quiet] [--qtcore=DIR[:DIR...]]" >&2; exit 2 ;;
    esac
done
cd "$root/src"

# "folder Core|Widgets" for each row of the table, bottom layer first.
table=$(sed -n '/^set(TARVOLEN_LAYERS/,/^)/p' CMakeLists.txt | sed -n 's/^ *\([a-z]\+\) \+\(Core\|Widgets\) .*/\1 \2/p')
order=$(echo "$table" | cut -d' ' -f1 | tr '\n' ' ')
core=$(echo "$table" | awk '$2 == "Core" { printf "%s ", $1 }')
bad=0
say() { echo "$*"; bad=1; }

for dir in */; do
    dir=${dir%/}
    case " $order " in *" $dir "*) ;; *) say "src/$dir is no layer of the table in src/CMakeLists.txt" ;; esac
done
for folder in $order; do
    [ -f "$folder/CMakeLists.txt" ] || say "the layer $folder has no src/$folder/CMakeLists.txt"
done
readme=$(grep -o '^| `src/[a-z]*`' "$root/README.md" | sed 's/^| `src\///; s/`$//' | tr '\n' ' ')
[ "$readme" = "$order" ] || say "README.md lists the folders of src/ as \"$readme\", the table as \"$order\""

arrows=$(grep -rHo '^#include "[a-z]*/' --include='*.h' --include='*.cpp' . |
    sed 's#^\./##; s#:\#include "# #; s#/$##' |
    awk -v order="$order" -v quiet=$quiet '
        { from = $1; sub(/\/.*/, "", from); if (from ~ /\./) from = "(src)"; to = $2 }
        from != to { arrows[from " -> " to]++ }
        END {
            n = split(order, names, " ")
            for (i = 1; i <= n; i++) floor[names[i]] = i
            floor["(src)"] = n + 1
            for (a in arrows) {
                split(a, ends, " -> ")
                if (!(ends[1] in floor) || !(ends[2] in floor)) { print "unknown folder: " a; continue }
                up = floor[ends[1]] <= floor[ends[2]]
                if (up || !quiet) printf "%-24s %3d%s\n", a, arrows[a], up ? "   runs upwards" : ""
            }
        }' | sort)
[ -z "$arrows" ] || echo "$arrows"
if echo "$arrows" | grep -q 'runs upwards\|unknown folder'; then bad=1; fi

# Widgets and GUI in a QtCore layer. The compiler already refuses <QWidget> there (only QtCore's folder
# is on its path), but Qt's include root is on the path too, so <QtWidgets/QWidget> would compile.
for folder in $core; do
    while IFS= read -r hit; do
        [ -n "$hit" ] || continue
        file=${hit%%:*}
        header=$(echo "$hit" | sed 's/.*#include <\([^>]*\)>.*/\1/')
        case $header in
            QtWidgets/* | QtGui/* | QtOpenGL/* | QtPrintSupport/*)
                say "src/$file: <$header> in the QtCore layer $folder" ;;
            Qt*/*) ;;
            *)
                if [ -n "$qtcore" ]; then
                    found=0
                    IFS=: read -ra dirs <<<"$qtcore"
                    for d in "${dirs[@]}"; do [ -f "$d/$header" ] && found=1; done
                    [ $found = 1 ] || say "src/$file: <$header> is not QtCore's, in the QtCore layer $folder"
                fi ;;
        esac
    done < <(grep -rHo '^ *# *include *<Q[^>]*>' --include='*.h' --include='*.cpp' "$folder" || true)
done
exit $bad
