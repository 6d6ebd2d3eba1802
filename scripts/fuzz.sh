#!/usr/bin/env bash
# Builds the fuzz preset, seeds each target's corpus from data/ and runs every target for
# SECONDS seconds, at most three at once (the machine is shared). A crash, a sanitizer report or
# an input slower than one second stops that target and leaves the input in
# build/fuzz/artifacts/<target>/. Prints executions and coverage per target.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-60}
ONLY=${2:-}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j 3 >/dev/null
out=build/fuzz
bin=$out/fuzz

seed() {   # seed TARGET NAME < bytes
    mkdir -p "$out/corpus/$1"
    cat >"$out/corpus/$1/seed-$2"
}
for f in data/story/*.txt; do
    seed story_fuzz "$(basename "$f")" <"$f"
    # Each line's text on its own for the ruby and tag readers.
    n=0
    while IFS= read -r line && [ $n -lt 40 ]; do
        text=$(printf '%s' "$line" | cut -d, -f4)
        [ -n "$text" ] || continue
        n=$((n + 1))
        printf '%s' "$text" | seed ruby_fuzz "$(basename "$f")-$n"
        printf '%s' "$text" | seed rich_text_fuzz "$(basename "$f")-$n"
    done <"$f"
done
printf '<color=red>빨강</color> <b>굵게</b> <color=#ff000080>x</color>' | seed rich_text_fuzz tags
for f in data/quiz/*.txt; do seed quiz_entries_fuzz "$(basename "$f")" <"$f"; done
L=data/lessons
{ cat $L/Episode02_CrossWord01.txt; printf '\0'; cat $L/Episode02_CrossWord01_questionNum.txt;
  printf '\0'; cat $L/Episode02_CrossWord01_answer.txt; } | seed crossword_fuzz shipped
{ printf '\027'; cat $L/Episode04_fiveVerbApplication.txt; printf '\0';
  cat $L/Episode04_fiveVerbApplication_explain.txt; } | seed verb_fuzz shipped
find data/art -name '*.svg' | sort | head -40 | while read -r f; do seed svg_size_fuzz "$(basename "$f")" <"$f"; done
for rig in data/rigs/*.rig; do
    name=$(basename "$rig" .rig)
    for clip in data/rigs/"$name"/*.clip; do
        { cat "$rig"; printf '\0'; cat "$clip"; } | seed rig_fuzz "$name-$(basename "$clip")"
    done
done
for f in data/rigs/*.controller; do seed controller_fuzz "$(basename "$f")" <"$f"; done
for f in data/music/*.score; do { printf '\0'; cat "$f"; } | seed score_fuzz "$(basename "$f")"; done
for f in data/sfx/*.sfx; do { printf '\1'; cat "$f"; } | seed score_fuzz "$(basename "$f")"; done
printf 'homestay-prefs 1\n00000000 i a 1\nend 1\n' | seed prefs_fuzz sample
for f in tests/play/*.play; do seed play_fuzz "$(basename "$f")" <"$f"; done
printf '1-12,15,17-20' | seed seen_lines_fuzz sample
# A date, then a few kana records as the store holds them (without their checksums).
printf '2026-04-03\0i KanaBox_あ 3\ni KanaRight_あ 2\ni KanaWrong_あ 1\ni KanaSeen_あ 20544\ni KanaBox_い 1\ni KanaWrong_い 2\ni KanaSeen_い 20540\ns KanaBox_う x\nf KanaRight_え 1.5\n' |
    seed kana_review_fuzz sample
# A 2x2 raster: header (magic, ARGB8888, width, height), four RGBA ops, the end mark.
printf 'HSR1\004\040\066\026\002\0\0\0\002\0\0\0\377\1\2\3\4\376\5\6\7\0\300\0\0\0\0\0\0\0\1' | seed raster_fuzz tiny

targets=$(cd $bin && ls *_fuzz)
[ -n "$ONLY" ] && targets=$ONLY
mkdir -p $out/logs
for t in $targets; do echo "$t"; done | xargs -P 3 -I{} sh -c '
    t={}; mkdir -p '"$out"'/artifacts/$t '"$out"'/corpus/$t
    '"$bin"'/$t -max_total_time='"$SECONDS_EACH"' -timeout=1 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix='"$out"'/artifacts/$t/ '"$out"'/corpus/$t >'"$out"'/logs/$t.log 2>&1 || true'
printf '%-20s %12s %8s %8s\n' target executions edges faults
for t in $targets; do
    log=$out/logs/$t.log
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
    edges=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || echo '?')
    faults=$(ls $out/artifacts/$t | wc -l)
    printf '%-20s %12s %8s %8s\n' "$t" "${runs:-?}" "${edges:-?}" "$faults"
done
