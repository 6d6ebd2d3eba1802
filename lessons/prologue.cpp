/*
 * Runs the prologue as a chain of stages held in `progress`: title, first story, kana tables,
 * second story, row lesson, quiz. ScriptEnded and the two next buttons move the chain on, and
 * CheckProgress carries out what entering a stage needs: backgrounds, panels, character moves and
 * the quiz. While the script before the quiz plays, `progress` stays at study2 and
 * `hasNextEpisode` tells the two apart. The row lesson keeps its place in `fifthUm`, which
 * Aiueo_Open moves on as it reveals cells. Timed work runs as tasks on this component, so
 * StopAllTasks ends it.
 */
#include "lessons/prologue.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/expect.h"
#include "game/hub.h"
#include "game/kana_review.h"
#include "game/shown.h"
#include "story/game_manager.h"

// The title, quiz and sound sit above the lessons: reached through the hub.

using game::SetShown;

namespace {

// Gives null for a missing cell, child or label, so callers test one pointer.
engine::Label* KanaLabel(engine::SceneObject* cell)
{
    engine::SceneObject* first = cell ? cell->Child(0) : nullptr;
    return first ? first->GetComponent<engine::Label>() : nullptr;
}

void SetButton(engine::SceneObject* cell, bool on)
{
    if (engine::Button* b = cell ? cell->GetComponent<engine::Button>() : nullptr) b->interactable = on;
}

// A table gap holds a single space: it shows as an empty cell and reads nothing.
bool IsBlank(const std::string& kana) { return kana.empty() || kana == " "; }

constexpr const char* kNoStory = "no GameManager: BuildStoryScene must run before BuildLessonsScene";

constexpr int kBackgroundArrival = 0;
constexpr int kBackgroundStreet = 1;

} // namespace

void Prologue::Awake() { engine::RegisterInstance(ins, this); }

void Prologue::OnDestroy() { engine::UnregisterInstance(ins, this); }

void Prologue::Start()
{
    for (engine::SceneObject* cell : aiueo.aiueo_Obj)
        if (auto* group = cell ? cell->GetComponent<engine::CanvasGroup>() : nullptr) {
            // The kill comes before the alpha is set; a running fade would otherwise write over
            // the 0.
            GetScene().System<engine::Tweens>().Kill(cell);
            group->alpha = 0;
        }
    // The cells must exist before CheckProgress, because entering study1 walks them in
    // ShowMastery.
    FifthUm_Display();
    CheckProgress();
}

void Prologue::ResetForTitle()
{
    progress = Progress::none;
    hasNextEpisode = false;
    // No lesson panel stays over the title, and nothing started here (row reveals, moves, a
    // touch-to-continue wait) runs on into it.
    SetShown(FifthyUmObj, false);
    SetShown(aiueo.FifthUm_MainObj, false);
    StopAllTasks();
}

bool Prologue::InLesson() const
{
    // After the row lesson's next button, `progress` is still study2 but the lesson is over, so
    // kana taps have to be refused.
    return progress == Progress::study1 || (progress == Progress::study2 && !hasNextEpisode);
}

void Prologue::ScriptEnded()
{
    using P = Progress;
    // Tested first because `progress` alone cannot show that the script before the quiz has been
    // playing. In the quiz stage the flag is still set, so a further call returns here.
    if (hasNextEpisode) {
        if (progress != P::study2) return;
        progress = P::quiz;
    } else if (progress == P::story1) {
        progress = P::study1;
    } else if (progress == P::story2) {
        progress = P::study2;
    } else {
        // Leaves before CheckProgress: running it again for an unchanged stage would repeat its
        // moves and sounds.
        return;
    }
    CheckProgress();
}

void Prologue::CheckProgress()
{
    GameManager* gm = GameManager::ins;
    HS_EXPECT(gm, kNoStory);
    // A missing background object or an index past the sprite list leaves the picture as it is.
    auto setBackground = [gm](int index) {
        if (gm->background && size_t(index) < gm->backgroundSprite.size())
            gm->ShowBackground(gm->backgroundSprite[size_t(index)]);
    };
    switch (progress) {
    case Progress::none:
        CheckProgress_Supporter(true, true, false, false, false);
        break;
    case Progress::story1:
        setBackground(kBackgroundArrival);
        CheckProgress_Supporter(false, false, false, false, true);
        if (!gm->textPanelObj.empty()) SetShown(gm->textPanelObj[0], true);
        gm->PrintScript();
        break;
    case Progress::study1:
        setBackground(kBackgroundStreet);
        StartTask(gm->MoveHiyori("0", "", 0.5f));
        // Read from the store on each entry and before the panel is shown, so the dots include the
        // answers given since the last visit.
        ShowMastery();
        SetShown(FifthyUmObj, true);
        break;
    case Progress::story2:
        SetShown(FifthyUmObj, false);
        SetShown(aiueo.FifthUm_MainObj, false);
        break;
    case Progress::study2:
        StartTask(gm->MoveHiyori("0", "", 0.5f));
        // At 1 second the cells start half a second apart, so the five take about 2.5 seconds
        // before they accept taps.
        StartTask(Aiueo_Open(1, true));
        SetShown(aiueo.FifthUm_MainObj, true);
        game::Hub::Of(GetScene()).playEffect(game::Effect::kanaReveal);
        // Hidden for the row lesson; Btn_5AlphabetNextFlow shows the character again.
        SetShown(gm->hiyori_Obj, false);
        break;
    case Progress::quiz:
        // Hibiki steps off stage right: the quiz window would cover half of him.
        StartTask(gm->MoveHiyori("0", "8", 0.5f));
        game::Hub::Of(GetScene()).openChapterOneQuiz();
        gm->ShowLine("");   // no plate over an empty panel
        break;
    default:
        break;
    }
}

void Prologue::CheckProgress_Supporter(bool mainTitlePanel, bool mainTitleBackground, bool fifthyUmObjActive,
                                       bool fifthUmObj, bool canTouch)
{
    GameManager* gm = GameManager::ins;
    HS_EXPECT(gm, kNoStory);
    gm->ProgressControl();
    game::Hub::Of(GetScene()).showTitleScreen(mainTitlePanel, mainTitleBackground);
    SetShown(FifthyUmObj, fifthyUmObjActive);
    SetShown(aiueo.FifthUm_MainObj, fifthUmObj);
    // The gate Btn_Alphabet checks. It is set last, so the argument holds whatever the calls above
    // did.
    gm->isCanTouch = canTouch;
}

void Prologue::Btn_50umNextFlow()
{
    if (progress != Progress::study1) return;
    GameManager* gm = GameManager::ins;
    HS_EXPECT(gm, kNoStory);
    gm->ScriptSeparate("002_Prologue_Study");
    // Changed before CheckProgress, which then hides the tables, and a second press fails the test
    // at the top.
    progress = Progress::story2;
    StartTask(gm->WaitClick(0.5f));
    CheckProgress();
    StartTask(gm->MoveHiyori("2", "", 0.5f));
}

void Prologue::Btn_5AlphabetNextFlow()
{
    if (progress != Progress::study2 || hasNextEpisode) return;
    GameManager* gm = GameManager::ins;
    HS_EXPECT(gm, kNoStory);
    gm->ScriptSeparate("003_Prologue_Quiz");
    // `progress` is left at study2 on purpose of the stage test in ScriptEnded, which moves on to
    // the quiz only from there. The flag also makes further presses of the row buttons return
    // early.
    hasNextEpisode = true;
    SetShown(aiueo.FifthUm_MainObj, false);
    // Ends a reveal still under way. It must precede the move below, which it would otherwise
    // cancel too.
    StopAllTasks();
    StartTask(gm->MoveHiyori("4", "", 0));
    SetShown(gm->hiyori_Obj, true);
}

void Prologue::Btn_Alphabet_5NextPrevious(bool Previous)
{
    if (progress != Progress::study2 || hasNextEpisode) return;
    // After a full reveal `fifthUm` is already the start of the following row, so Next keeps it
    // and Previous goes back two rows. With か (5-9) on screen it is 10: Next shows 10, Previous 0.
    // With あ on screen it is 5, and 5 - 10 < 0 wraps to 50. After the last row it is 55, so Next
    // wraps to 0 and Previous gives 45. The rounding brings a half-finished reveal, such as 7,
    // back to 5.
    const int32_t f = fifthUm - fifthUm % 5;
    fifthUm = f;
    if (Previous)
        fifthUm = f - 10 < 0 ? 50 : f - 10;
    else if (f > 50)
        fifthUm = 0;
    // The zero-time call hides the old row and the second reveals the new one. The hide is started
    // first because it kills the tweens on every cell, which would include a new fade.
    StartTask(Aiueo_Open(0, true));
    StartTask(Aiueo_Open(0.5f, true));
    game::Hub::Of(GetScene()).playEffect(game::Effect::kanaReveal);
}

void Prologue::ShowMastery()
{
    // Only the hiragana table carries dots. Cell j and kana j belong together; before the cells
    // are built the list is empty and nothing happens.
    for (size_t j = 0; j < alphabet.hiragana_Obj.size() && j < aiueo.hiragana_Char.size(); ++j) {
        engine::SceneObject* mark = alphabet.hiragana_Obj[j] ? alphabet.hiragana_Obj[j]->FindPath("Mastery") : nullptr;
        if (!mark) continue;
        const int dots = IsBlank(aiueo.hiragana_Char[j]) ? 0 : game::review::Mastery(game::review::Load(aiueo.hiragana_Char[j]));
        if (auto* picture = mark->GetComponent<engine::Image>())
            picture->picture = dots > 0 ? "ui/mastery_" + std::to_string(dots) + ".svg" : "";
        SetShown(mark, dots > 0);
    }
}

void Prologue::FifthUm_Display()
{
    if (!alphabet.FifthUm_Btn) {
        engine::Log::Line("Prologue: no kana cell template; the lesson-one tables stay empty");
        return;
    }
    engine::Scene& scene = GetScene();
    int c = 0;
    // ん (50) and the katakana beyond it get no cell: the tables stop at the わ row.
    for (size_t j = 0; j + 1 < aiueo.hiragana_Char.size(); ++j) {
        // Named by index, so a play file or test can tap a cell by its path.
        const std::string name = "Kana" + std::to_string(j);
        engine::SceneObject* h = scene.Instantiate(alphabet.FifthUm_Btn, alphabet.hiragana_Panel, name);
        engine::SceneObject* k = scene.Instantiate(alphabet.FifthUm_Btn, alphabet.katakana_Panel, name);
        const std::string& hk = aiueo.hiragana_Char[j];
        // Both tables are walked with the hiragana count, so the katakana table must reach every
        // index used here.
        const std::string& kk = aiueo.katakana_Char[j];
        if (engine::Label* l = KanaLabel(h)) l->SetText(hk);
        if (engine::Label* l = KanaLabel(k)) l->SetText(kk);
        // A gap would type an empty reading: its cell refuses taps, as the row panel's do, and
        // carries no kana-button tag, so the typewriter's unlock never switches it back on.
        if (IsBlank(hk)) SetButton(h, false);
        else if (h) h->AddTag("AlphabetBtn");
        if (IsBlank(kk)) SetButton(k, false);
        else if (k) k->AddTag("AlphabetBtn");
        ++c;
        // `c` counts from 1 to 10 and restarts: cells 0-4 stay plain, 5-9 are tinted, 10-14 are
        // plain again. Cell 7 has c = 8 and is tinted.
        if (c >= 6) {
            // Every second row of five gets a light cyan tint.
            const engine::Color tint = engine::Color::FromFloat(0.5f, 1, 1, 1);
            if (auto* img = h ? h->GetComponent<engine::Image>() : nullptr) img->color = tint;
            if (auto* img = k ? k->GetComponent<engine::Image>() : nullptr) img->color = tint;
            if (c == 10) c = 0;
        }
        // Pushed even when null, so a list position stays equal to the kana's index.
        alphabet.hiragana_Obj.push_back(h);
        alphabet.katakana_Obj.push_back(k);
    }
}

void Prologue::FifthUm_OpenSupport()
{
    static const char* const kTitles[] = {"あ행", "か행", "さ행", "た행", "な행", "は행",
                                          "ま행", "や행", "ら행", "わ행", "그 외"};
    GameManager* gm = GameManager::ins;
    HS_EXPECT(gm, kNoStory);
    if (!gm->fifthAlphabetTitleText) return;
    // Only a row start has a title: 15 / 5 = 3 gives た행 and 50 / 5 = 10 the last entry. For other
    // values the old title stays.
    if (fifthUm < 0 || fifthUm > 50 || fifthUm % 5 != 0) return;
    gm->fifthAlphabetTitleText->SetText(kTitles[fifthUm / 5]);
}

engine::Task Prologue::Aiueo_Open(float waitTime, bool hiragana)
{
    // Called before the loop below moves `fifthUm` off the row start that the title is taken from.
    FifthUm_OpenSupport();
    engine::Tweens& tweens = GetScene().System<engine::Tweens>();
    if (waitTime == 0) {
        // Hidden at once; a fade still under way from the last reveal must not bring a cell back.
        for (engine::SceneObject* cell : aiueo.aiueo_Obj)
            if (auto* group = cell ? cell->GetComponent<engine::CanvasGroup>() : nullptr) {
                tweens.Kill(cell);
                group->alpha = 0;
            }
        co_await engine::NextFrame();
        co_return;
    }

    // The loop advances `fifthUm` across several waits; a row change in between would alter the
    // index under it.
    for (engine::Button* b : btnFifthUm)
        if (b) b->interactable = false;
    for (engine::SceneObject* cell : aiueo.aiueo_Obj) {
        // Every cell is emptied first, so the old row's kana do not show while the new ones arrive
        // one by one.
        if (engine::Label* l = KanaLabel(cell)) l->SetText("");
        SetShown(cell, true);
    }
    const int32_t tableSize =
        hiragana ? int32_t(aiueo.hiragana_Char.size()) : int32_t(aiueo.katakana_Char.size());
    for (engine::SceneObject* cell : aiueo.aiueo_Obj) {
        if (!cell) {
            // A missing cell still uses up its index, which keeps the later kana in their columns.
            ++fifthUm;
            continue;
        }
        if (auto* group = cell->GetComponent<engine::CanvasGroup>()) tweens.FadeTo(group, 1, waitTime);
        engine::Label* label = KanaLabel(cell);
        std::string kana;
        // Past the end of the table the text stays empty. At row 50 of the hiragana only ん is
        // left, so the first cell shows and the other four are hidden.
        if (fifthUm >= 0 && fifthUm < tableSize)
            kana = hiragana ? aiueo.hiragana_Char[size_t(fifthUm)] : aiueo.katakana_Char[size_t(fifthUm)];
        if (label) label->SetText(kana);
        // A gap's single space is not empty, so its cell stays visible and the columns keep their
        // places.
        SetShown(cell, !kana.empty());
        ++fifthUm;
        // Locked until the whole row is out; the loop below unlocks the cells together, leaving
        // out the gaps.
        SetButton(cell, false);
        co_await engine::WaitSeconds(waitTime * 0.5f);
    }
    for (engine::SceneObject* cell : aiueo.aiueo_Obj) {
        engine::Label* label = KanaLabel(cell);
        if (label && label->Text() != " ") SetButton(cell, true);
    }
    // By now `fifthUm` is the start of the following row, as Btn_Alphabet_5NextPrevious expects.
    for (engine::Button* b : btnFifthUm)
        if (b) b->interactable = true;
}
