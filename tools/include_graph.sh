#!/usr/bin/env bash
# Prints the folder graph of the project's #include lines and checks its shape.
#
#   tools/include_graph.sh [ROOT] [--game-report-only]
#
# Engine folders stand in layers (lowest first, LAYERS below; folders of one layer must not
# include each other): an include from an engine folder into one of its own or a higher layer,
# or from the engine into the game, fails. Among the game's folders (CMakeLists.txt's
# GAME_FOLDERS and app/) a cycle fails, except one through the hub folder game/, which every
# manager may include. Exit status 0 when sound, 1 with one "FAULT file:line: what" a fault.
set -euo pipefail

LAYERS="core text platform render ui tween=anim=audio services app testing"

root=.
report_only=0
for a in "$@"; do
  case "$a" in
    --game-report-only) report_only=1 ;;
    *) root=$a ;;
  esac
done
cd "$root"

games=$(sed -n 's/^[[:space:]]*set(GAME_FOLDERS[[:space:]]\+\([^)]*\)).*/\1/p' CMakeLists.txt | head -n 1)
dirs="engine app"
for g in $games; do dirs="$dirs $g"; done
[ -d game ] && dirs="$dirs game"

# "file:line<TAB>included path" for every quoted include of an existing project file.
edges=$(for d in $dirs; do [ -d "$d" ] && find "$d" -name '*.h' -o -name '*.cpp' | sort; done |
  xargs -r grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' /dev/null |
  sed 's/^\([^:]*:[0-9]*\):[^"]*"\([^"]*\)".*/\1\t\2/' |
  while IFS=$'\t' read -r where target; do [ -f "$target" ] && printf '%s\t%s\n' "$where" "$target"; done || true)

printf '%s\n' "$edges" | awk -F'\t' -v layers="$LAYERS" -v games="$games app" -v reportOnly="$report_only" '
function node(path,   p, n) {
    n = split(path, p, "/")
    if (p[1] == "engine") return n > 2 ? "engine/" p[2] : ""
    return n > 1 ? p[1] : ""
}
BEGIN {
    n = split(layers, L, " ")
    for (i = 1; i <= n; ++i) { m = split(L[i], F, "="); for (j = 1; j <= m; ++j) rank["engine/" F[j]] = i }
    split(games, G, " "); for (i in G) game[G[i]] = 1
}
NF == 2 {
    where = $1; sub(/:[0-9]+$/, "", where)
    a = node(where); b = node($2)
    if (a == "" || b == "" || a == b) next
    count[a SUBSEP b]++
    nodes[a] = 1; nodes[b] = 1
    if (a ~ /^engine\//) {
        if (!(a in rank)) { noLayer[a] = 1; next }
        if (b !~ /^engine\//) { fault[++nf] = $1 ": " a " includes " b "/: the engine never includes the game"; ++up }
        else if ((b in rank) && rank[b] >= rank[a]) {
            fault[++nf] = $1 ": " a " includes " b ", which is " (rank[b] > rank[a] ? "above" : "beside") " it"; ++up
        }
    }
    if ((a in game) && (b in game)) { reach[a SUBSEP b] = 1; gameEdge[a SUBSEP b] = gameEdge[a SUBSEP b] " " $1 }
    if (a ~ /^engine\// && b ~ /^engine\//) ereach[a SUBSEP b] = 1
}
END {
    print "include graph (from -> to: includes)"
    cmd = "sort"
    for (k in count) { split(k, ab, SUBSEP); printf "  %s -> %s: %d\n", ab[1], ab[2], count[k] | cmd }
    close(cmd)
    for (x in noLayer) fault[++nf] = x "/: no layer: place it in tools/include_graph.sh LAYERS"
    # Cycles: a node that reaches itself (transitive closure over a few dozen folders).
    for (k in nodes) for (i in nodes) for (j in nodes) {
        if ((i SUBSEP k) in reach && (k SUBSEP j) in reach) reach[i SUBSEP j] = 1
        if ((i SUBSEP k) in ereach && (k SUBSEP j) in ereach) ereach[i SUBSEP j] = 1
    }
    ec = 0; gc = 0
    for (i in nodes) {
        if ((i SUBSEP i) in ereach) { ++ec; fault[++nf] = "engine cycle through " i }
        if ((i SUBSEP i) in reach) {
            ++gc; line = "game cycle through " i " (call up through game/hub.h):"
            for (j in nodes) if ((i SUBSEP j) in gameEdge && (j SUBSEP i) in reach) line = line " " i "->" j gameEdge[i SUBSEP j]
            gfault[++ng] = line
        }
    }
    printf "engine includes pointing up or sideways: %d; engine folders in cycles: %d; game folders in cycles outside game/: %d\n", up, ec, gc
    for (i = 1; i <= nf; ++i) print "FAULT " fault[i]
    for (i = 1; i <= ng; ++i) print (reportOnly ? "NOTE " : "FAULT ") gfault[i]
    exit (nf > 0 || (ng > 0 && !reportOnly)) ? 1 : 0
}'
