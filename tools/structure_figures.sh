#!/usr/bin/env bash
# Prints the structure figures of a tree: include edges pointing up and cycles (include_graph.sh),
# null checks on the game's managers (silent ones listed, HS_EXPECT counted), mutable data with
# static storage in the built engine and game libraries (nm), and lines of code.
#
#   tools/structure_figures.sh [ROOT] [BUILD_DIR]
#
# ROOT defaults to the current folder; without BUILD_DIR (a configured and built tree, e.g.
# build/dev) the statics are skipped. Counts are line heuristics: read the listed lines.
set -euo pipefail

root=${1:-.}
build=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
[ -n "$build" ] && build=$(cd "$build" && pwd)
cd "$root"
games=$(sed -n 's/^[[:space:]]*set(GAME_FOLDERS[[:space:]]\+\([^)]*\)).*/\1/p' CMakeLists.txt | head -n 1)

echo "== include graph"
bash "$here/include_graph.sh" . --game-report-only | grep -E '^(engine includes|FAULT|NOTE)' || true

echo "== null checks on game managers"
managers="GameManager|MainTitle|QuizManager|Prologue|SoundManager|OptionManager|WordPuzzleManager|ChapterTwo|ChapterThree|ChapterFour"
for d in $games app; do if [ -d "$d" ]; then find "$d" -name '*.h' -o -name '*.cpp'; fi; done | sort | while read -r f; do
  # First pass: names of manager pointers in the file and, for a .cpp, its header (members);
  # second: lines of the file that test one for null.
  names=$f; h=${f%.cpp}.h
  if [ "$h" != "$f" ] && [ -f "$h" ]; then names=$(mktemp); cat "$f" "$h" > "$names"; fi
  awk -v M="$managers" -v file="$f" '
    FNR == NR {
        line = $0
        while (match(line, "(" M ")[[:space:]]*\\*[[:space:]]*[A-Za-z_][A-Za-z0-9_]*")) {
            decl = substr(line, RSTART, RLENGTH); sub(/.*\*[[:space:]]*/, "", decl); names[decl] = 1
            line = substr(line, RSTART + RLENGTH)
        }
        if (match($0, "auto[[:space:]]*\\*[[:space:]]*[A-Za-z_][A-Za-z0-9_]*[[:space:]]*=[[:space:]]*(" M ")::ins")) {
            decl = substr($0, RSTART, RLENGTH); sub(/^auto[[:space:]]*\*[[:space:]]*/, "", decl); sub(/[[:space:]]*=.*/, "", decl)
            names[decl] = 1
        }
        next
    }
    FNR == 1 { alt = "(" M ")::ins"; for (n in names) if (n != "this") alt = alt "|" n; p = "(" alt ")" }
    {
        s = $0; sub(/\/\/.*/, "", s)
        if (s ~ /HS_EXPECT/ && s !~ /define/) { print "loud"; next }
        if (s ~ /RegisterInstance|ins [=!]= this|ins \? ins : this/) next
        # "if (!gm) gm = ..." keeps the first one a search finds: no guard.
        if (match(s, /if[[:space:]]*\([[:space:]]*![[:space:]]*[A-Za-z_0-9]+[[:space:]]*\)[[:space:]]*[A-Za-z_0-9]+[[:space:]]*=[^=]/)) {
            g = substr(s, RSTART, RLENGTH); gsub(/[^A-Za-z_0-9]+/, " ", g); split(g, w, " ")
            if (w[2] == w[3]) next
        }
        if (s ~ ("if[[:space:]]*\\([[:space:]]*!?[[:space:]]*" p "[[:space:]]*(\\)|&&|\\|\\|)") ||
            s ~ ("if[[:space:]]*\\([[:space:]]*(" M ")[[:space:]]*\\*[[:space:]]*[A-Za-z_0-9]+[[:space:]]*=[[:space:]]*(" M ")::ins[[:space:]]*\\)") ||
            s ~ ("(^|[^A-Za-z0-9_>.=!])" p "[[:space:]]*(&&|\\?)") ||
            s ~ ("\\|\\|[[:space:]]*![[:space:]]*" p "([^A-Za-z0-9_-]|$)")) {
            t = $0; gsub(/^[[:space:]]+/, "", t); print "silent\t" file ":" FNR ": " t
        }
    }' "$names" "$f"
  if [ "$names" != "$f" ]; then rm -f "$names"; fi
done | awk -F'\t' '$1 == "loud" { ++loud; next } { ++silent; rows[silent] = $2 }
  END { printf "silent: %d, loud (HS_EXPECT): %d\n", silent, loud; for (i = 1; i <= silent; ++i) print "  " rows[i] }'

if [ -n "$build" ]; then
  echo "== mutable data with static storage (nm over the engine and game libraries' objects)"
  find "$build/CMakeFiles/engine.dir" "$build/CMakeFiles/game.dir" -name '*.o' | sort | xargs -r nm -C --defined-only 2>/dev/null |
    awk '$2 ~ /^[bBdDuV]$/ { $1 = ""; $2 = ""; sub(/^  /, ""); print }' |
    grep -v -E '^(std::|DW\.ref|_GLOBAL__|__)|guard variable|vtable for|typeinfo|__asan|__ubsan|__odr_asan|\.L' | sort -u |
    awk '/hsSaid_/ { ++said; next } /::ins$/ { ++ins; next } /Context::Key</ { ++key; next }
         /(^|::)k[A-Z][A-Za-z0-9]*$/ { ++konst; next }
         { all[++n] = $0 }
         END { printf "wiring-error flags (one per HS_EXPECT site): %d; manager ins: %d; context part keys (constant): %d; kNamed constants: %d\n", said, ins, key, konst
               printf "others: %d (static const tables built at start-up are among them: read each)\n", n
               for (i = 1; i <= n; ++i) print "  " all[i] }'
fi

echo "== lines of .h and .cpp (all / not blank or // comment)"
count() { find "$@" \( -name '*.h' -o -name '*.cpp' \) -print0 2>/dev/null | xargs -0 -r cat |
  awk '{ ++all } /^[[:space:]]*$/ || /^[[:space:]]*\/\// { next } { ++code } END { printf "%d / %d\n", all, code }'; }
echo "engine: $(count engine)"
echo "game folders and app: $(count $games app)"
echo "tests: $(count tests)"
