/*
 * Turns a tap on a kana cell into a typed sentence. Awake binds the cell's button to
 * Btn_HiraganaClick, which checks the touch gate and the lesson stage, looks the cell's label up
 * in Prologue's kana tables and hands the index to ScriptString. That builds the line with
 * KanaReadingLine and passes it to GameManager's typewriter. GameManager and Prologue must both
 * exist by the first tap.
 */
#include "lessons/btn_alphabet.h"

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/expect.h"
#include "game/hub.h"
#include "lessons/kana_reading.h"
#include "lessons/prologue.h"
#include "story/game_manager.h"

void Btn_Alphabet::Awake()
{
    // A cloned cell brings its Button along; the tap is bound here so templates stay plain.
    if (engine::Button* b = Object().GetComponent<engine::Button>())
        b->onClick.AddListener([this] { Btn_HiraganaClick(); });
}

void Btn_Alphabet::Btn_HiraganaClick()
{
    GameManager* gm = GameManager::ins;
    Prologue* p = Prologue::ins;
    HS_EXPECT(gm, "no GameManager: BuildStoryScene must run before BuildLessonsScene");
    HS_EXPECT(p, "no Prologue: the kana cells are cloned by the lessons scene's Prologue");
    if (!gm->isCanTouch || !p->InLesson()) return;

    // The quiz keeps the list; the typing below locks them until the reading is shown.
    game::Hub::Of(GetScene()).listKanaButtons(GetScene().FindWithTag("AlphabetBtn", true));

    engine::SceneObject* first = Object().Child(0);
    engine::Label* label = first ? first->GetComponent<engine::Label>() : nullptr;
    if (!label) return;
    const std::string& kana = label->Text();
    const auto& h = p->aiueo.hiragana_Char;
    const auto& k = p->aiueo.katakana_Char;
    // The hiragana and katakana tables share one index with the readings, so a match at n in
    // either takes reading n. A label found in neither types nothing.
    for (size_t n = 0; n < h.size(); ++n)
        if (h[n] == kana) return ScriptString(kana, int32_t(n));
    // ヴ (51) has no reading: the katakana search stops before it.
    for (size_t n = 0; n + 2 < k.size(); ++n)
        if (k[n] == kana) return ScriptString(kana, int32_t(n));
}

void Btn_Alphabet::ScriptString(std::string name, int32_t _answerNum)
{
    Prologue* p = Prologue::ins;
    GameManager* gm = GameManager::ins;
    HS_EXPECT(gm, "no GameManager: BuildStoryScene must run before BuildLessonsScene");
    HS_EXPECT(p, "no Prologue: the kana cells are cloned by the lessons scene's Prologue");
    const auto& readings = p->aiueo.yomigana_Char;
    // An index outside the readings gives an empty reading instead of an access past the table.
    const std::string reading =
        _answerNum >= 0 && size_t(_answerNum) < readings.size() ? readings[size_t(_answerNum)] : std::string();
    // publicNotice must hold at least two texts: the parts before and after the reading.
    _temp = std::string(kPrompt) + KanaReadingLine(name, reading, p->aiueo.publicNotice[0], p->aiueo.publicNotice[1]);
    gm->TypeLine(*this, _temp);
}
