// Text costs behind a typing frame: a full 1720-px, 3-line story panel of mixed Korean and
// Japanese at 44 px laid out and meshed from scratch, the typing step (one more character,
// then rebuild), and a frame where the label did not change. Glyphs are warm (the atlas
// already holds them), as they are after the first line of a chapter.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/draw_list.h"
#include "engine/render/font.h"
#include "engine/render/glyph_atlas.h"
#include "engine/ui/label.h"
#include "engine/text/utf8.h"

using namespace engine;

namespace {

const char* kPanel =
    "히요리: 오늘은 <color=#d9587a>「いただきます」</color>를 배워 볼까? 밥을 먹기 전에 하는 인사야. "
    "日本では食事の前に手を合わせて「いただきます」と言います。食べ終わったら「ごちそうさまでした」。"
    "히비키도 매일 말하지만, 가끔 잊어버려서 엄마한테 혼나곤 해. 같이 연습해 보자!";

struct Panel {
    Scene scene;
    Label* label = nullptr;
    Panel()
    {
        SceneObject* o = scene.CreateObject("StoryText");
        o->Transform().TopLeft(100, 760, 1720, 192);
        label = o->AddComponent<Label>();
        label->fontSize = 44;
        label->lineSpacing = 64;
        label->color = Color::Hex(0x3b3340);
        label->SetText(kPanel);
        DrawList warm;
        label->Draw(warm, {});
    }
};

void FullPanel(benchmark::State& state)
{
    Panel p;
    DrawList list;
    size_t lines = p.label->LineCount();
    bool flip = false;
    for (auto _ : state) {
        // Two texts alternate so every iteration parses, lays out and meshes again.
        p.label->SetText(flip ? kPanel : std::string(kPanel) + " ");
        flip = !flip;
        list.Clear();
        p.label->Draw(list, {});
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.counters["lines"] = double(lines);
    state.counters["codepoints"] = double(p.label->DisplayedCodepoints().size());
}

void AppendOneCharacter(benchmark::State& state)
{
    Panel p;
    DrawList list;
    // The typewriter shows a growing prefix of the displayed text (tags kept balanced by
    // showing the plain text here: the parse is part of the cost either way).
    std::u32string full = DecodeUtf8(RichText::Parse(kPanel).text);
    size_t shown = 0;
    std::string text;
    for (auto _ : state) {
        if (++shown > full.size()) {
            shown = 1;
            text.clear();
        }
        AppendUtf8(text, full[shown - 1]);
        p.label->SetText(text);
        list.Clear();
        p.label->Draw(list, {});
        benchmark::DoNotOptimize(list.vertices.data());
    }
}

void UnchangedFrame(benchmark::State& state)
{
    Panel p;
    DrawList list;
    for (auto _ : state) {
        list.Clear();
        p.label->Draw(list, {});
        benchmark::DoNotOptimize(list.vertices.data());
    }
}

// The label's own share: the same rebuild and the same idle check, without the draw list
// (which hashes every vertex it is given).
void FullPanelMeshOnly(benchmark::State& state)
{
    Panel p;
    bool flip = false;
    for (auto _ : state) {
        p.label->SetText(flip ? kPanel : std::string(kPanel) + " ");
        flip = !flip;
        benchmark::DoNotOptimize(p.label->GlyphQuads().data());
    }
}

void UnchangedCheckOnly(benchmark::State& state)
{
    Panel p;
    for (auto _ : state) benchmark::DoNotOptimize(p.label->GlyphQuads().data());
}

// A glyph seen for the first time: rendered by SDL_ttf, cropped and copied into the atlas.
void NewGlyph(benchmark::State& state)
{
    FontFace* face = Fonts::Face(44, false);
    char32_t next = 0x5000;   // kanji the other benchmarks never use
    for (auto _ : state) benchmark::DoNotOptimize(face->GetGlyph(next++).advance);
    state.counters["atlasPages"] = double(Fonts::Atlas().PageCount());
}

BENCHMARK(FullPanel)->Unit(benchmark::kMicrosecond);
BENCHMARK(AppendOneCharacter)->Unit(benchmark::kMicrosecond);
BENCHMARK(UnchangedFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(FullPanelMeshOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(UnchangedCheckOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(NewGlyph)->Unit(benchmark::kMicrosecond)->Iterations(2000);

} // namespace

int main(int argc, char** argv)
{
    Log::SetEcho(false);
    if (!Fonts::Ready()) {
        std::fprintf(stderr, "text_bench: %s\n", Fonts::Problem().c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Fonts::Shutdown();
    return 0;
}
