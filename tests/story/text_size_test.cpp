// Larger text sizes: every line of every shipped script still fits the text panel it is shown
// in, at every larger size the options offer (100 % is the panel as it always was).
#include "tests/story/story_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/platform/resources.h"
#include "story/reading_controls.h"
#include "story/story_ruby.h"
#include "story/story_script.h"

namespace {

// The text a finished line leaves in the label, without the line feed after its last segment
// (which starts no line of glyphs).
std::string TypedText(const std::string& serifu)
{
    std::string text = SplitStoryRuby(serifu).text;
    std::replace(text.begin(), text.end(), '|', '\n');
    return text;
}

} // namespace

TEST_F(StoryTest, EveryScriptLineFitsItsPanelAtTheLargerTextSizes)
{
    engine::Resources::SetDataDir("");
    Boot();
    ReadingControls* rc = gm->readingControls;
    ASSERT_NE(rc, nullptr);
    int lines = 0;
    for (int size : StorySettings::kTextSizes) {
        if (size == 100) continue;
        rc->SetTextSize(size);
        const float scale = float(size) / 100.0f;
        for (size_t p = 0; p < rc->panels.size(); ++p) {
            engine::Label* label = rc->panels[p].text;
            gm->textPanelObj[p]->SetActive(true);
            const float room = label->Object().Transform().Size().y;
            size_t most = 0;
            std::string longest;
            for (const char* name : {"001_Prologue", "002_Prologue_Study", "003_Prologue_Quiz", "004_Episode02",
                                     "005_Episode02-01", "006_Episode03-01", "007_Episode03-02", "008_Episode04-01",
                                     "008_Episode04-02", "QuizMain"}) {
                std::optional<std::string> text = engine::Resources::LoadTextAsset(name);
                ASSERT_TRUE(text) << name;
                std::vector<std::string> all = StoryScript::SplitLines(*text);
                // Which panel a line is shown in follows the moves, as the story engine picks it;
                // before a script's first move a line may stand in either.
                int shownIn = -1;
                for (size_t i = 1; i < all.size(); ++i) {
                    std::vector<std::string> f = StoryScript::SplitFields(all[i]);
                    if (f.size() < StoryScript::FieldCount) continue;
                    if (!f[4].empty() || !f[6].empty()) shownIn = f[4] == "0" || f[6] == "0" ? 1 : 0;
                    if (f[0] == "401") shownIn = 1;
                    if (shownIn != -1 && shownIn != int(p)) continue;
                    label->SetText(TypedText(f[StoryScript::serifu]));
                    const size_t count = label->LineCount();
                    ++lines;
                    if (count > most) {
                        most = count;
                        longest = std::string(name) + ":" + std::to_string(i + 1);
                    }
                    EXPECT_LE(float(count) * label->lineSpacing, room)
                        << name << ":" << i + 1 << " at " << size << " % in panel " << p << ": " << count << " lines";
                }
            }
            std::printf("text size %d %%, panel %zu: at most %zu lines (%s), room for %.0f px\n", size, p, most,
                        longest.c_str(), room);
            EXPECT_LE(int(most), ReadingControls::kPanelLines);
            EXPECT_FLOAT_EQ(label->lineSpacing, std::round(64 * scale));
        }
    }
    EXPECT_GT(lines, 100);
}
