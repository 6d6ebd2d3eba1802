// CPU time of a frame while the story engine types a line on the real story scene: the
// background picture, both characters' rigs, the skinned panel, the name plate, the typing
// task with its bracket passes, drawn through the software renderer every frame.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/cpu_clock.h"
#include "engine/core/log.h"
#include "engine/testing/harness.h"
#include "story/game_manager.h"
#include "story/story_scene.h"

int main()
{
    engine::Log::SetEcho(false);
    engine::testing::HarnessOptions o;
    o.drawEveryFrame = true;
    engine::testing::Harness game(o);
    if (!game.Ok()) return 1;
    game.Boot([](engine::Scene& s) {
        BuildStoryScene(s);
        BuildStoryCurtain(s);
    });
    GameManager* gm = GameManager::ins;
    gm->textPanelObj[0]->SetActive(true);
    gm->scriptData.scriptLine = {"talk", "히요리", "ひより", "", "", "", "", "", "", "", "", "", ""};
    game.RunFrames(60);   // pictures and glyphs made, rigs posed

    const std::string line = "「[おはようございます]！」|아침 인사는 「おはよう」라고 해요. 윗사람에게는 "
                             "「[おはようございます]」처럼 정중하게 말해요.|저녁에는 「[こんばんは]」예요!";
    auto measure = [&](const char* what) {
        std::vector<double> frames;
        gm->StartTask(gm->TypeSentence(line));
        while (!gm->isCanTouch) {
            double t0 = CpuNow();
            game.RunFrames(1);
            frames.push_back((CpuNow() - t0) * 1000.0);
        }
        std::sort(frames.begin(), frames.end());
        auto pct = [&](double p) { return frames[size_t(p * double(frames.size() - 1))]; };
        std::printf("story_typing: %s (%zu frames, drawn each frame): median %.3f ms, p90 %.3f ms, "
                    "max %.3f ms CPU (budget: <= 2 ms a frame)\n",
                    what, frames.size(), pct(0.5), pct(0.9), frames.back());
    };
    measure("a three-segment line, both characters on stage");
    // The same line with the characters off: what the typing and the panel cost alone.
    gm->hiyori_Obj->SetActive(false);
    gm->hibiki_Obj->SetActive(false);
    game.RunFrames(2);
    measure("the same line, no characters");
    return 0;
}
