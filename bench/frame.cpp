// CPU time of a frame while a full-width story panel types out, one character a frame,
// through the software renderer (the whole frame: scene, tasks, layout, draw).
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/cpu_clock.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/app/app.h"
#include "engine/testing/harness.h"
#include "engine/text/utf8.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

using namespace engine;

namespace {

// Appends one codepoint of its text per frame, as the story's typing does.
class Typer : public Component {
public:
    // Must be set before the first frame that still has text to type: Update uses it without a
    // null check.
    Label* label = nullptr;
    std::string text;
    // A byte offset, not a character count: it sits just after the last codepoint shown, so a
    // three-byte Hangul syllable moves it from 0 to 3.
    size_t at = 0;
    void Update() override
    {
        if (at >= text.size()) return;
        // The floor of 1 keeps the offset moving even if the length comes back as 0; otherwise
        // Done would stay false and main's typing loop would not end.
        at += std::max<size_t>(1, Utf8SequenceLength(text, at));
        label->SetText(text.substr(0, at));
    }
    bool Done() const { return at >= text.size(); }
};

} // namespace

int main()
{
    testing::HarnessOptions o;
    // The harness skips drawing by default, which would leave the renderer's share out of the
    // timings.
    o.drawEveryFrame = true;
    testing::Harness game(o);
    if (!game.Ok()) return 1;
    // Filled in by the Boot callback and read by the loop below, after the scene is built.
    Typer* typer = nullptr;
    game.Boot([&](Scene& scene) {
        SceneObject* bg = scene.CreateObject("Background");
        bg->Transform().Stretch();
        bg->AddComponent<Image>()->color = Color::Hex(0x9ED8F0);
        SceneObject* panel = scene.CreateObject("Panel");
        panel->Transform().Place({0.5f, 1}, {0, -40}, {1760, 300});
        panel->AddComponent<Image>()->color = Color::Hex(0xFFF8EE, 235);
        SceneObject* text = panel->AddChild("Text");
        text->Transform().Stretch(48, 40, 48, 24);
        Label* l = text->AddComponent<Label>();
        l->fontSize = 44;
        l->lineSpacing = 64;
        l->color = Color::Hex(0x3B3340);
        typer = text->AddComponent<Typer>();
        typer->label = l;
        typer->text = "히요리: 오늘은 일본어 인사를 배워 볼까? 아침에는 「おはようございます」, 낮에는 「こんにちは」, "
                      "저녁에는 「こんばんは」라고 해. 헤어질 때는 「さようなら」 또는 「またね」라고 말하면 돼. "
                      "처음 만난 사람에게는 「はじめまして、どうぞよろしくお願いします」라고 인사하자.";
    });
    std::vector<double> frames;
    // One sample per frame until the text is fully typed, so long lines weigh in as the panel
    // fills.
    while (!typer->Done()) {
        double t0 = CpuNow();
        game.RunFrames(1);
        frames.push_back((CpuNow() - t0) * 1000.0);
    }
    std::sort(frames.begin(), frames.end());
    // Rounds down to a rank in the sorted samples: with 201 frames, 0.9 gives index 180. Needs at
    // least one sample, as size() - 1 would wrap on an empty vector.
    auto pct = [&](double p) { return frames[size_t(p * double(frames.size() - 1))]; };
    std::printf("frame: typing a full 1760x300 panel (%zu frames): median %.3f ms, p90 %.3f ms, max %.3f ms CPU "
                "(target median <= 2 ms)\n",
                frames.size(), pct(0.5), pct(0.9), frames.back());

    // Idle: nothing changes, so nothing is drawn.
    std::vector<double> idle;
    // Typer returns early from here on, so the label is no longer set.
    for (int i = 0; i < 120; ++i) {
        double t0 = CpuNow();
        game.RunFrames(1);
        idle.push_back((CpuNow() - t0) * 1000.0);
    }
    std::sort(idle.begin(), idle.end());
    std::printf("frame: an unchanged frame: median %.3f ms CPU\n", idle[idle.size() / 2]);
    return 0;
}
