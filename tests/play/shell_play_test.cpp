// The shell played as a player meets it, on the real game scene: launch to the title with its
// theme and greeting, the chapter select with four chapters and their rates, chapter one behind
// the start overlay, the opening lines one per touch, the option dialog from the back key
// (volume steps and mute), back to the title through the return question, and quitting through
// the quit question with the volumes stored. Screenshots of every step go to shots/shell_*.png
// in the build tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/game_scene.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/platform/application.h"
#include "engine/platform/prefs.h"
#include "engine/testing/harness.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "lessons/prologue.h"
#include "sound/option_manager.h"
#include "sound/sound_manager.h"
#include "story/game_manager.h"
#include "story/story_script.h"
#include "title/main_title.h"

using engine::testing::Harness;

namespace {

constexpr const char* kStart = "MainTitleManager/MainTitlePanel/StartBtn";
constexpr const char* kBubble = "MainTitleManager/MainTitlePanel/SpeechBubble";
constexpr const char* kSelect = "MainTitleManager/ChapterSelect";
constexpr const char* kList = "MainTitleManager/ChapterSelect/Viewport/List";
constexpr const char* kOptionPanel = "OptionManager/OptionDialog/Panel";
constexpr const char* kExitPanel = "OptionManager/ExitDialog/Panel";

class ShellPlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(shots);
        game.Store().SetInt("ChapterOneQuiz", 3);
        game.Store().SetInt("ChapterTwoQuiz", 7);
        game.Boot(BuildGameScene);
        ASSERT_TRUE(game.Ok());
        gm = GameManager::ins;
        sm = SoundManager::ins;
        om = OptionManager::ins;
        ASSERT_NE(gm, nullptr);
        ASSERT_NE(sm, nullptr);
        ASSERT_NE(om, nullptr);
    }

    void Shot(const char* name) { EXPECT_TRUE(game.Screenshot(shots + "/shell_" + name + ".png")) << name; }

    bool Shown(const char* path) const
    {
        engine::SceneObject* o = game.Find(path);
        return o && o->ActiveInHierarchy();
    }

    static bool Shown(engine::Button* b) { return b && b->Object().ActiveInHierarchy(); }

    std::string Panel(const char* rest) const { return std::string(kOptionPanel) + "/" + rest; }
    std::string ExitPath(const char* rest) const { return std::string(kExitPanel) + "/" + rest; }

    void Tap(const std::string& path) { ASSERT_TRUE(game.Tap(path)) << game.LastError(); }

    // The music source holds this track and plays it.
    void ExpectMusic(int track)
    {
        engine::AudioSource* bgm = sm->soundController.bgm;
        ASSERT_NE(bgm, nullptr);
        ASSERT_NE(bgm->clip, nullptr);
        EXPECT_EQ(bgm->clip, sm->soundController.bgmSource.at(size_t(track)));
        char name[32];
        std::snprintf(name, sizeof name, "music/bgm%02d.ogg", track);
        EXPECT_EQ(bgm->clip->Name(), name);
        EXPECT_TRUE(bgm->Object().ActiveInHierarchy());
        EXPECT_TRUE(bgm->IsPlaying());
    }

    Harness game;
    GameManager* gm = nullptr;
    SoundManager* sm = nullptr;
    OptionManager* om = nullptr;
    const std::string shots = std::string(HOMESTAY_BINARY_DIR) + "/shots";
};

TEST_F(ShellPlay, FromLaunchThroughChapterOneToTheTitleAndOut)
{
    // ---- launch: the title, its theme and the greeting --------------------------------------
    EXPECT_EQ(gm->progress, GameManager::Progress::title);
    EXPECT_EQ(gm->chapter, GameManager::Chapter::zero);
    ExpectMusic(14);
    EXPECT_FLOAT_EQ(sm->soundController.bgm->volume, 0.3f) << "first start: 0.3";
    EXPECT_FLOAT_EQ(sm->soundController.se->volume, 0.3f);
    ASSERT_TRUE(game.RunUntil([&] { return game.AnyLabelContains(MainTitle::kStartPrompt); }, 2));
    const std::string jp = game.ShownText(std::string(kBubble) + "/Japanese");
    const std::string ko = game.ShownText(std::string(kBubble) + "/Korean");
    EXPECT_EQ(jp, "おはようございます");
    EXPECT_EQ(ko, "안녕하세요");
    EXPECT_NE(Shown("MainTitleManager/MainTitlePanel/SpeechBubble/Japanese"),
              Shown("MainTitleManager/MainTitlePanel/SpeechBubble/Korean"))
        << "one language at a time";
    EXPECT_FALSE(Shown(kSelect));
    EXPECT_FALSE(Shown("GameManager/TextPanel0"));
    game.RunSeconds(0.7);   // the prompt near the top of its blink
    Shot("01_title");

    // The bubble moves on every 4 seconds; her Japanese carries readings over its kanji.
    game.RunSeconds(4.0);
    EXPECT_EQ(game.ShownText(std::string(kBubble) + "/Korean"), "오늘도 힘내서 공부해 봐요");
    if (!Shown("MainTitleManager/MainTitlePanel/SpeechBubble/Japanese")) Tap(std::string(kBubble) + "/Toggle");
    game.RunFrames(1);
    EXPECT_EQ(game.ShownText(std::string(kBubble) + "/Japanese"), "今日も頑張って勉強しましょう");
    std::vector<std::string> readings;
    for (const auto& child : game.Find(std::string(kBubble) + "/Japanese")->Children())
        if (auto* l = child->GetComponent<engine::Label>(); l && !child->Destroyed()) readings.push_back(l->Text());
    EXPECT_EQ(readings, (std::vector<std::string>{"きょう", "がんば", "べんきょう"}));
    Shot("01b_title_ruby");

    // ---- a touch: the chapter select fades in --------------------------------------------------
    Tap(kStart);
    EXPECT_TRUE(Shown(kSelect));
    auto* group = game.Find(kSelect)->GetComponent<engine::CanvasGroup>();
    game.RunSeconds(0.5);
    EXPECT_GT(group->alpha, 0.2f);
    EXPECT_LT(group->alpha, 0.8f) << "fading, not shown at once";
    Shot("02_select_fading");
    game.RunSeconds(0.6);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_FALSE(gm->mainTitle->isMoveing);
    EXPECT_EQ(game.Find(kList)->ChildCount(), 4u);
    const char* rates[] = {"3 / 4  <color=#ff0000>75%</color>", "7 / 14  <color=#ff0000>50%</color>",
                           " 0 / 5  <color=#ff0000>0 %</color>", "자유 답변"};
    for (int i = 1; i <= 4; ++i) {
        const std::string chapter = std::string(kList) + "/Chapter" + std::to_string(i);
        EXPECT_TRUE(Shown(chapter.c_str())) << chapter;
        EXPECT_EQ(game.LabelText(chapter + "/Face/Rate"), rates[i - 1]) << chapter;
        EXPECT_FALSE(game.ShownText(chapter + "/Face/Title").empty()) << chapter;
    }
    EXPECT_EQ(game.ShownText("MainTitleManager/ChapterSelect/ChapterTitlePanel/Label"), "챕터 선택");
    Shot("03_chapter_select");

    // ---- chapter one: the start overlay waits for a new touch -----------------------------------
    Tap(std::string(kList) + "/Chapter1");
    EXPECT_EQ(gm->chapter, GameManager::Chapter::one);
    EXPECT_FALSE(Shown(kSelect));
    EXPECT_EQ(sm->soundController.se->clip, sm->soundController.seSource.at(1)) << "the chapter start chime";
    game.RunSeconds(0.6);
    EXPECT_TRUE(Shown("FadeOutFullScreen/Message"));
    EXPECT_EQ(game.ShownText("FadeOutFullScreen/Message"), MainTitle::kTouchToBegin);
    EXPECT_NE(gm->progress, GameManager::Progress::play) << "the choosing press does not count";
    Shot("04_start_overlay");
    game.Touch();
    EXPECT_EQ(game.ShownText("FadeOutFullScreen/Message"), "게임이 곧 시작됩니다");
    game.RunSeconds(0.3);
    Shot("05_start_message");
    game.RunSeconds(0.8);
    EXPECT_FALSE(Shown("FadeOutFullScreen/Message"));
    EXPECT_EQ(gm->progress, GameManager::Progress::play);
    ASSERT_NE(Prologue::ins, nullptr);
    EXPECT_EQ(Prologue::ins->progress, Prologue::Progress::story1) << "the prologue runs chapter one's story";
    EXPECT_TRUE(Shown("GameManager/TextPanel0"));
    EXPECT_FALSE(Shown("MainTitleManager/MainTitlePanel"));

    // ---- the opening lines type out, one per touch -----------------------------------------------
    const std::string text0 = "GameManager/TextPanel0/Text";
    const std::string plate0 = "GameManager/TextPanel0/NamePlate";
    // Hiyori's step to the centre opens the gate two frames in, while line 1 still types.
    const std::string line1 = "벚꽃이 피기 시작한 4월. 기차에서 내리자 작은 마을의 역 앞 광장이 눈앞에 펼쳐진다.\n";
    ASSERT_TRUE(game.RunUntil([&] { return game.ShownText(text0) == line1; }, 10)) << game.ShownText(text0);
    EXPECT_TRUE(gm->isCanTouch);
    EXPECT_EQ(gm->scriptData.scriptLineNum, 1);
    EXPECT_FALSE(Shown(plate0.c_str())) << "narration has no name plate";
    EXPECT_EQ(gm->background->picture, "bg/bg00_station_plaza.svg");
    ExpectMusic(0);
    Shot("06_line1_narration");

    game.Touch();
    EXPECT_EQ(gm->scriptData.scriptLineNum, 2);
    game.RunFrames(3);
    EXPECT_FALSE(gm->isCanTouch) << "typing";
    const std::string partial = game.ShownText(text0);
    game.Touch();   // a touch while typing is dropped
    EXPECT_EQ(gm->scriptData.scriptLineNum, 2);
    EXPECT_GT(game.ShownText(text0).size(), partial.size()) << "one more character a frame";
    ASSERT_TRUE(game.RunUntil([&] { return gm->isCanTouch; }, 10));

    game.Touch();
    ASSERT_TRUE(game.RunUntil([&] { return gm->isCanTouch; }, 10));
    EXPECT_EQ(gm->scriptData.scriptLineNum, 3);
    EXPECT_TRUE(Shown(plate0.c_str()));
    EXPECT_EQ(game.ShownText(plate0 + "/Name"), "히요리");
    EXPECT_EQ(game.ShownText(plate0 + "/Name/Sub"), "ひより");
    EXPECT_EQ(game.ShownText(text0), "「[こんにちは]！きょうから うちで くらす りゅうがくせいさんだよね？」\n안녕! 오늘부터 우리 집에서 지낼 유학생 맞지?\n");
    // Every segment's end tags the whole text again: the passage stays yellow, brackets not.
    EXPECT_NE(game.LabelText(text0).find("[<color=yellow><color=yellow>こんにちは</color></color>]"), std::string::npos)
        << game.LabelText(text0);
    EXPECT_EQ(game.LabelText(text0), game.LabelText("GameManager/TextPanel1/Text")) << "both panels get the line";
    Shot("07_line3_hiyori");

    for (int line = 4; line <= 6; ++line) {
        game.Touch();
        ASSERT_TRUE(game.RunUntil([&] { return gm->isCanTouch; }, 10)) << line;
        EXPECT_EQ(gm->scriptData.scriptLineNum, line);
    }
    EXPECT_EQ(game.ShownText(plate0 + "/Name"), "히비키");
    EXPECT_EQ(game.ShownText(plate0 + "/Name/Sub"), "ひびき");
    Shot("08_line6_hibiki");

    // ---- the back key opens the options; touches do not advance under it -------------------------
    game.PressEscape();
    ASSERT_TRUE(Shown("OptionManager/OptionDialog"));
    EXPECT_TRUE(Shown(om->option.btn_backTitle));
    EXPECT_TRUE(Shown(om->option.btn_cancel));
    EXPECT_FALSE(Shown(om->option.btn_comfirm)) << "no quitting from inside a chapter's pattern";
    game.RunFrames(1);
    EXPECT_EQ(game.ShownText(Panel("Music/Value")), "30");
    EXPECT_EQ(game.ShownText(Panel("Effects/Value")), "30");
    EXPECT_EQ(game.ShownText(Panel("Heading/Label")), "설정");
    Shot("09_options_in_play");
    game.Touch({960, 100});
    EXPECT_EQ(gm->scriptData.scriptLineNum, 6) << "the option dialog blocks the advance";

    // Volume steps: two down on music, one up on effects; the sources follow the sliders.
    Tap(Panel("Music/Down"));
    Tap(Panel("Music/Down"));
    Tap(Panel("Effects/Up"));
    game.RunFrames(1);
    EXPECT_NEAR(sm->option.bgmSlider->Value(), 0.28f, 1e-5);
    EXPECT_NEAR(sm->option.seSlider->Value(), 0.31f, 1e-5);
    EXPECT_EQ(game.ShownText(Panel("Music/Value")), "28");
    EXPECT_EQ(game.ShownText(Panel("Effects/Value")), "31");
    EXPECT_FLOAT_EQ(sm->soundController.bgm->volume, sm->option.bgmSlider->Value());
    EXPECT_FLOAT_EQ(sm->soundController.se->volume, sm->option.seSlider->Value());

    // Mute music: the source stops and steps do nothing; the icon is struck through.
    Tap(Panel("Music/MuteIcon"));
    EXPECT_TRUE(sm->option.isBGM_Mute);
    EXPECT_FALSE(sm->soundController.bgm->Object().ActiveSelf());
    EXPECT_FALSE(sm->soundController.bgm->IsPlaying());
    EXPECT_EQ(game.Find(Panel("Music/MuteIcon"))->GetComponent<engine::Image>()->picture, "ui/icon_music_mute.svg");
    Tap(Panel("Music/Down"));
    game.RunFrames(1);
    EXPECT_EQ(game.ShownText(Panel("Music/Value")), "28") << "muted: steps change nothing";
    // Mute effects too, and look at the dialog with both struck through.
    Tap(Panel("Effects/MuteIcon"));
    EXPECT_TRUE(sm->option.isSE_Mute);
    EXPECT_FALSE(sm->soundController.se->Object().ActiveSelf());
    game.RunFrames(2);
    Shot("10_options_muted");
    // Unmute both: the music comes back from its start, effects are silent until the next one.
    Tap(Panel("Music/MuteIcon"));
    Tap(Panel("Effects/MuteIcon"));
    EXPECT_FALSE(sm->option.isBGM_Mute);
    EXPECT_FALSE(sm->option.isSE_Mute);
    ExpectMusic(0);
    EXPECT_LT(sm->soundController.bgm->PlayTime(), 0.2);
    EXPECT_EQ(sm->soundController.se->clip, nullptr);
    EXPECT_EQ(game.Find(Panel("Music/MuteIcon"))->GetComponent<engine::Image>()->picture, "ui/icon_music.svg");

    // ---- back to the title through the return question ------------------------------------------
    Tap(Panel("Buttons/BackTitle"));
    ASSERT_TRUE(Shown("OptionManager/ExitDialog"));
    EXPECT_EQ(game.ShownText(ExitPath("Message")), "메인화면으로 돌아가시겠습니까?");
    EXPECT_TRUE(Shown(om->exit.btn_backTitle));
    EXPECT_FALSE(Shown(om->exit.btn_comfirm));
    EXPECT_TRUE(Shown(om->exit.btn_cancel));
    game.RunFrames(1);
    Shot("11_return_question");
    Tap(ExitPath("Buttons/BackTitle"));
    game.RunFrames(2);
    EXPECT_EQ(gm->progress, GameManager::Progress::title);
    EXPECT_EQ(gm->chapter, GameManager::Chapter::zero);
    EXPECT_FALSE(Shown("OptionManager/OptionDialog"));
    EXPECT_FALSE(Shown("OptionManager/ExitDialog"));
    EXPECT_FALSE(Shown("GameManager/TextPanel0"));
    EXPECT_FALSE(Shown("GameManager/TextPanel1"));
    EXPECT_TRUE(Shown("MainTitleManager/MainTitlePanel"));
    EXPECT_EQ(gm->scriptData.scriptLineNum, 1) << "the prologue is loaded again from its first line";
    EXPECT_FLOAT_EQ(gm->hibiki_Obj->Transform().WorldPosition().x, gm->hiyoriPoint[8]->WorldPosition().x)
        << "Hibiki back off stage, ready to walk in again";
    ExpectMusic(14);
    EXPECT_EQ(game.ShownText(std::string(kBubble) + "/Japanese"), "おはようございます");
    ASSERT_TRUE(game.RunUntil([&] { return game.AnyLabelContains(MainTitle::kStartPrompt); }, 2));
    game.RunSeconds(0.7);
    Shot("12_title_again");
    // Nothing was stored on the way: only quitting writes the volumes.
    EXPECT_FALSE(game.Store().HasKey("bgmVolume"));

    // ---- quit: the back key's title pattern, then the quit question -------------------------------
    game.PressEscape();
    ASSERT_TRUE(Shown("OptionManager/OptionDialog"));
    EXPECT_FALSE(Shown(om->option.btn_backTitle)) << "already on the title";
    EXPECT_TRUE(Shown(om->option.btn_comfirm));
    EXPECT_TRUE(Shown(om->option.btn_cancel));
    game.RunFrames(1);
    Shot("13_options_on_title");
    Tap(Panel("Buttons/Confirm"));
    ASSERT_TRUE(Shown("OptionManager/ExitDialog"));
    EXPECT_EQ(game.ShownText(ExitPath("Message")), "정말로 종료하시겠습니까?");
    EXPECT_TRUE(Shown(om->exit.btn_comfirm));
    EXPECT_FALSE(Shown(om->exit.btn_backTitle));
    game.RunFrames(1);
    Shot("14_quit_question");
    EXPECT_FALSE(engine::Application::QuitRequested());
    Tap(ExitPath("Buttons/Confirm"));
    EXPECT_TRUE(engine::Application::QuitRequested());
    ASSERT_TRUE(game.Store().HasKey("bgmVolume"));
    ASSERT_TRUE(game.Store().HasKey("seVolume"));
    EXPECT_NEAR(game.Store().GetFloat("bgmVolume"), 0.28f, 1e-5);
    EXPECT_NEAR(game.Store().GetFloat("seVolume"), 0.31f, 1e-5);
    engine::Application::ResetQuit();

    for (const std::string& l : game.Logs().Lines()) {
        EXPECT_EQ(l.find("001_Prologue.txt:"), std::string::npos) << l;
        EXPECT_EQ(l.find("is not in the list"), std::string::npos) << l;
    }
}

// The linter's lists are the real scene's lists: a script checked clean indexes only what
// the game builds.
TEST_F(ShellPlay, LinterListsMatchTheGameScene)
{
    const StageLists lists = StoryScript::SceneLists();
    EXPECT_EQ(lists.stagePoints, gm->hiyoriPoint.size());
    EXPECT_EQ(lists.backgrounds, gm->backgroundSprite.size());
    EXPECT_EQ(lists.tracks, sm->soundController.bgmSource.size());
    EXPECT_EQ(lists.effects, sm->soundController.seSource.size());
}

} // namespace

namespace {

// One story line as the script engine holds it after cutting at commas.
std::vector<std::string> Line(const std::string& text) { return StoryScript::SplitFields(text); }

} // namespace

// The story screens the opening does not reach, on the real scene: the alternative panel for a
// character at stage point 0, and a "999" background field closing the withoutScript overlay.
TEST_F(ShellPlay, AlternativePanelAndClosedOverlayStayReadableAndInside)
{
    gm->chapter = GameManager::Chapter::one;
    gm->progress = GameManager::Progress::play;
    gm->mainTitle->mainTitleController.mainTitlePanel->SetActive(false);
    gm->mainTitle->mainTitleController.mainTitleBackground->SetActive(false);
    gm->textPanelObj[0]->SetActive(true);

    // Hiyori walks to point 0, beside where a lesson panel goes: the narrower panel takes over.
    gm->scriptData.scriptLine =
        Line("talk,히요리,ひより,「これが[ひらがな]です。」|이게 히라가나예요. 하나씩 같이 읽어 봐요!,0,talk,,,,,,,2");
    gm->PrintScript();
    ASSERT_TRUE(game.RunUntil([&] { return gm->isCanTouch; }, 5));
    game.RunSeconds(1.0);   // typing done
    EXPECT_FALSE(gm->textPanelObj[0]->ActiveSelf());
    ASSERT_TRUE(gm->textPanelObj[1]->ActiveSelf());
    EXPECT_EQ(game.ShownText("GameManager/TextPanel1/NamePlate/Name"), "히요리");
    EXPECT_EQ(game.ShownText("GameManager/TextPanel1/Text"), "「これが[ひらがな]です。」\n이게 히라가나예요. 하나씩 같이 읽어 봐요!\n");
    const engine::Rect panel = gm->textPanelObj[1]->Transform().WorldRect();
    const engine::Rect plate = gm->charaNameObj[1]->Transform().WorldRect();
    for (const engine::Rect& r : {panel, plate}) {
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.x + r.w, 1920);
        EXPECT_LE(r.y + r.h, 1080);
    }
    // Her feet are at x 230; the panel leaves her body (about 400 px wide) uncovered.
    EXPECT_GE(panel.x, 230 + 200);
    EXPECT_LE(gm->scriptText[1]->LineCount(), 4u) << "fits the panel";
    Shot("15_alternative_panel");

    // A "999" background keeps the picture and closes the withoutScript overlay over the stage.
    const std::string before = gm->background->picture;
    gm->scriptData.scriptLine = Line(",,,(히요리가 오십음도 표를 가리킨다.),,,,,,,,,999");
    gm->PrintScript();
    game.RunSeconds(1.0);
    EXPECT_EQ(gm->background->picture, before);
    auto* cover = gm->fadeout.withoutScript->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(cover, nullptr);
    EXPECT_FLOAT_EQ(cover->alpha, 1.0f) << "closed";
    EXPECT_FALSE(gm->charaNameObj[1]->ActiveSelf()) << "narration: no plate";
    EXPECT_TRUE(gm->textPanelObj[1]->ActiveInHierarchy()) << "the panel stays above the overlay";
    Shot("16_without_script_closed");

    // The next ordinary line opens it again.
    gm->scriptData.scriptLine = Line(",,,다시 밝아진다.,,,,,,,,,");
    gm->PrintScript();
    game.RunSeconds(1.0);
    EXPECT_FLOAT_EQ(cover->alpha, 0.0f) << "open";
}
