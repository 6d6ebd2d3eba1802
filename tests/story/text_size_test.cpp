// Larger text sizes: every line of every shipped script still fits the text panel it is shown
// in, at every larger size the options offer (100 % is the panel as it always was), its
// readings included.
#include "tests/story/story_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "effects/effects_scene.h"
#include "effects/ruby_text.h"
#include "engine/platform/prefs.h"
#include "engine/platform/resources.h"
#include "game/game_state.h"
#include "game/hub.h"
#include "story/reading_controls.h"
#include "story/story_ruby.h"
#include "story/story_script.h"
#include "title/main_title.h"
#include <filesystem>

namespace {

// The text a finished line leaves in the label, without the line feed after its last segment
// (which starts no line of glyphs).
std::string TypedText(const std::string& serifu)
{
    std::string text = SplitStoryRuby(serifu).text;
    std::replace(text.begin(), text.end(), '|', '\n');
    return text;
}

// The ink of a label's glyphs: one box a glyph, blanks left out.
std::vector<engine::Rect> GlyphBoxes(engine::Label& label)
{
    std::vector<engine::Rect> out;
    const std::vector<engine::Vertex>& q = label.GlyphQuads();
    for (size_t v = 0; v + 5 < q.size(); v += 6) {
        const engine::Vec2 a = q[v].position, b = q[v + 2].position;
        if (b.x - a.x <= 0 || b.y - a.y <= 0) continue;
        out.push_back({a.x, a.y, b.x - a.x, b.y - a.y});
    }
    return out;
}

// Readings of a line shown in a panel: each grows with its base's size, stays inside the
// panel and off the name plate, and touches no glyph of the line above or below. Returns how
// many readings were checked.
int CheckReadings(engine::Label& label, ruby_text& ruby, const std::string& serifu, const engine::Rect& panel,
                  const engine::Rect& plate, const std::string& where)
{
    ruby.SetReadings(SplitStoryRuby(serifu).readings);
    const std::vector<engine::Rect> base = GlyphBoxes(label);   // places the readings too
    int checked = 0;
    for (int i = 0; i < ruby.ruby_alot; ++i) {
        engine::SceneObject* o = ruby.ruby_txt[size_t(i)];
        engine::Label* reading = o ? o->GetComponent<engine::Label>() : nullptr;
        if (!reading) {
            ADD_FAILURE() << where << ": reading " << i << " was not made";
            continue;
        }
        EXPECT_EQ(reading->fontSize, int(std::lround(20.0f * float(label.fontSize) / 44.0f))) << where;
        for (const engine::Rect& r : GlyphBoxes(*reading)) {
            EXPECT_TRUE(r.y >= panel.y && r.Bottom() <= panel.Bottom() && r.x >= panel.x && r.Right() <= panel.Right())
                << where << ": reading " << reading->Text() << " leaves the panel";
            EXPECT_FALSE(r.Intersects(plate)) << where << ": reading " << reading->Text() << " under the name plate (its top at y " << r.y << ", the plate's foot at " << plate.Bottom() << ")";
            for (const engine::Rect& g : base)
                EXPECT_FALSE(r.Intersects(g)) << where << ": reading " << reading->Text() << " runs into the text";
        }
        ++checked;
    }
    return checked;
}

} // namespace

TEST_F(StoryTest, EveryScriptLineFitsItsPanelAtEveryTextSize)
{
    engine::Resources::SetDataDir("");
    Boot();
    BuildEffectsScene(game.GetScene());   // the reading template
    ReadingControls* rc = gm->readingControls;
    ASSERT_NE(rc, nullptr);
    int lines = 0, readings = 0;
    for (int size : StorySettings::kTextSizes) {
        rc->SetTextSize(size);
        const float scale = float(size) / 100.0f;
        for (size_t p = 0; p < rc->panels.size(); ++p) {
            if (size == 100 && p == 0) continue;   // the normal panel as it always was
            engine::Label* label = rc->panels[p].text;
            gm->textPanelObj[p]->SetActive(true);
            ruby_text* ruby = label->Object().GetComponent<ruby_text>();
            ASSERT_NE(ruby, nullptr);
            game.RunFrames(1);   // laid out at this size
            const engine::Rect panelRect = gm->textPanelObj[p]->Transform().WorldRect();
            const engine::Rect plateRect = rc->panels[p].plate->Transform().WorldRect();
            // The normal panel is tall enough for the most lines at every size; the alternative
            // one keeps its height and shows a line too long for it a size smaller.
            const float room = p == 0 ? ReadingControls::PanelHeightFor(scale) - ReadingControls::TextTopFor(scale) -
                                            ReadingControls::kTextBottom
                                      : ReadingControls::AltTextRoomFor(scale);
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
                    int shownAt = size;
                    if (p == 1) {
                        shownAt = rc->AltPanelSizeFor(f[StoryScript::serifu]);
                        EXPECT_LE(shownAt, size);
                        label->fontSize = int(std::lround(44 * shownAt / 100.0f));
                        label->lineSpacing = std::round(64 * shownAt / 100.0f);
                    }
                    label->SetText(TypedText(f[StoryScript::serifu]));
                    const size_t count = label->LineCount();
                    const std::string where = std::string(name) + ":" + std::to_string(i + 1) + " at " +
                                              std::to_string(shownAt) + " % in panel " + std::to_string(p);
                    readings += CheckReadings(*label, *ruby, f[StoryScript::serifu], panelRect, plateRect, where);
                    if (p == 1 && shownAt < size)
                        std::printf("  %s:%zu at %d %% instead of %d %% beside a lesson panel\n", name, i + 1, shownAt, size);
                    ++lines;
                    if (count > most) {
                        most = count;
                        longest = std::string(name) + ":" + std::to_string(i + 1);
                    }
                    EXPECT_LE(float(count) * label->lineSpacing, room)
                        << name << ":" << i + 1 << " at " << size << " % in panel " << p << ": " << count << " lines";
                }
            }
            std::printf("text size %d %%, panel %zu: at most %zu lines (%s)\n", size, p, most, longest.c_str());
            EXPECT_LE(int(most), ReadingControls::kPanelLines);
            if (p == 0) {
                EXPECT_FLOAT_EQ(label->lineSpacing, std::round(64 * scale));
            }
            // The plate stays under the lesson panels (they end at y 708) and over the first
            // line's readings.
            const engine::Rect plate = rc->panels[p].plate->Transform().WorldRect();
            const engine::Rect text = label->Object().Transform().WorldRect();
            if (p == 1) {
                EXPECT_GE(plate.y, 708) << size << " %";
            }
            EXPECT_LE(plate.Bottom(), text.y) << size << " % in panel " << p;
        }
    }
    EXPECT_GT(lines, 100);
    EXPECT_GT(readings, 100);
}

namespace {

struct LongLine {
    const char* script;
    int line;
    GameManager::Chapter chapter;
};

// The longest line of every script (by its characters, a "|" break counted as a short line).
const LongLine kLongest[] = {
    {"001_Prologue", 21, GameManager::Chapter::one},      {"002_Prologue_Study", 33, GameManager::Chapter::one},
    {"003_Prologue_Quiz", 6, GameManager::Chapter::one},  {"004_Episode02", 6, GameManager::Chapter::two},
    {"005_Episode02-01", 43, GameManager::Chapter::two},  {"006_Episode03-01", 13, GameManager::Chapter::three},
    {"006_Episode03-01", 10, GameManager::Chapter::three},   // three lines beside the explanation panel
    {"007_Episode03-02", 35, GameManager::Chapter::three}, {"008_Episode04-01", 33, GameManager::Chapter::four},
    {"008_Episode04-02", 18, GameManager::Chapter::four}, {"QuizMain", 5, GameManager::Chapter::one},
};

} // namespace

// Plays each script up to its longest line at 130 % in the whole game scene and shoots it:
// the panel, its plate and buttons and what stands beside them must not overlap or cut.
TEST_F(StoryTest, LongestLinesAt130PercentAreShot)
{
    engine::Resources::SetDataDir("");
    game.Store().SetInt(game::keys::textSize, 130);
    BootGame();
    const std::string dir = std::string(HOMESTAY_BINARY_DIR) + "/test-shots";
    std::filesystem::create_directories(dir);
    for (const LongLine& l : kLongest) {
        // Each script from the title's state, as a chapter starts it: no lesson panel left over.
        game::Hub::Of(game.GetScene()).backToTitle();
        game.RunFrames(1);
        if (gm->mainTitle && gm->mainTitle->mainTitleController.mainTitlePanel)
            gm->mainTitle->mainTitleController.mainTitlePanel->SetActive(false);
        gm->chapter = l.chapter;
        gm->progress = GameManager::Progress::play;
        gm->ScriptSeparate(l.script);
        for (int n = 1; n <= l.line; ++n) {
            gm->scriptData.scriptLineNum = n;
            gm->scriptData.scriptLine = StoryScript::SplitFields(gm->scriptData.scriptString[size_t(n)]);
            gm->PrintScript();
            const bool moves = !gm->scriptData.scriptLine[4].empty() || !gm->scriptData.scriptLine[6].empty();
            if (n == l.line)
                game.RunSeconds(1.6);   // typed, the move ended, the mark shown
            else if (moves)
                game.RunSeconds(0.25);  // the move has picked its panel
            else
                game.RunFrames(1);
        }
        const int panel = gm->textPanelObj[1]->ActiveInHierarchy() ? 1 : 0;
        engine::Label* text = gm->scriptText[size_t(panel)];
        // The line feed after the last segment starts an empty line of no glyphs.
        const size_t shown = text->LineCount() - (text->DisplayedText().empty() || text->DisplayedText().back() != '\n' ? 0 : 1);
        EXPECT_LE(shown, size_t(ReadingControls::kPanelLines)) << l.script;
        EXPECT_TRUE(game.Screenshot(dir + "/text130_" + l.script + "_" + std::to_string(l.line) + ".png"));
    }
}

// The normal panel grows with the text size only as far as the line on it needs: a short line
// at 130 % leaves it as low as at 100 % (a quiz window may stand over the stage above it), a
// long one takes the room its lines need; measuring leaves the line's own text as it was.
TEST_F(StoryTest, TheNormalPanelIsAsTallAsItsLineNeeds)
{
    Boot();
    ReadingControls* rc = gm->readingControls;
    ASSERT_NE(rc, nullptr);
    gm->textPanelObj[0]->SetActive(true);
    const std::string shortLine = "「よーい、スタート！」\n준비… 시작!";
    const std::string longLine = "「でも『帰る』は五段で『帰らない』。『変える』は『変えない』です。」\n"
                                 "하지만 '帰る'는 5단이라서 '帰らない'. '変える'는 '変えない'예요.\n"
                                 "둘 다 る로 끝나지만 활용이 달라요. 그래서 외워 두는 게 좋아요.";
    struct Case {
        int size;
        const std::string* line;
        bool grows;
    };
    for (const Case& c : {Case{100, &longLine, false}, Case{130, &shortLine, false}, Case{130, &longLine, true},
                          Case{115, &longLine, true}}) {
        rc->SetTextSize(c.size);
        gm->ShowLine(*c.line, "히요리", "ひより");
        const float scale = float(c.size) / 100.0f;
        const float h = gm->textPanelObj[0]->Transform().sizeDelta.y;
        const size_t lines = rc->panels[0].text->LineCount();
        if (c.grows) {
            EXPECT_GT(h, ReadingControls::kPanelHeight) << c.size << " %";
        } else {
            EXPECT_EQ(h, ReadingControls::kPanelHeight) << c.size << " %";
        }
        EXPECT_EQ(h, ReadingControls::PanelHeightFor(scale, lines)) << c.size << " %";
        EXPECT_EQ(rc->panels[0].text->Text(), *c.line) << "the measure gave the text back";
    }
}
