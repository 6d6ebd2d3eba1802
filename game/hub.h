#pragma once
// The hub: calls from a lower manager to a higher one, made directly and in the same frame
// (a story line's routing code, sound cue and typing all happen in the frame of the touch, and
// the quiz's end reaches the title in the frame its wait ends). Nothing is queued.
//
// The managers stand in layers; a manager includes those below it and calls them directly,
// and reaches those above it only through a link here:
//
//   story (GameManager)  <  lessons (Prologue)  <  quiz (QuizManager)
//     <  chapters two to four  <  title (MainTitle)  <  sound (SoundManager, OptionManager)
//
// One hub per scene (a scene system). app/game_hub_wiring.cpp joins each manager: it wires the
// links that manager answers and adds its ResetForTitle to the title reset. A link nobody
// wired does nothing and answers a default value: a test scene built without that manager.
// Manager code includes no manager header above it; tests/game/layers_test.cpp holds the
// layers (chapter folders included) and fails on an include that points up or sideways.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/scene.h"
#include "game/game_state.h"

namespace engine {
class SceneObject;
}

namespace game {

// One call into a higher manager. Calling an unwired link does nothing and returns R{}.
template <class Signature>
class Link;

template <class R, class... A>
class Link<R(A...)> {
public:
    void Wire(std::function<R(A...)> call) { fn = std::move(call); }
    bool Wired() const { return bool(fn); }
    R operator()(A... args) const
    {
        if (!fn) return R();
        return fn(std::forward<A>(args)...);
    }

private:
    std::function<R(A...)> fn;
};

enum class Channel { music, effect };

class Hub : public engine::SceneSystem {
public:
    explicit Hub(engine::Scene&) {}
    static Hub& Of(engine::Scene& scene) { return scene.System<Hub>(); }

    // --- sound (SoundManager, OptionManager) ---
    // From its start; a muted channel plays nothing (SoundManager::SoundEffectPlay).
    Link<void(Effect)> playEffect;
    Link<void(Music)> playMusic;
    // A story line's cue on one channel: stops it, then plays clip `index` (none for nullopt).
    // Muted, it plays nothing (SoundManager::ScriptCue).
    Link<void(Channel, std::optional<size_t>)> scriptCue;
    // How many clips a channel's list holds (story lines are checked against it).
    Link<size_t(Channel)> clipCount;
    // The option dialog is open: a touch then belongs to it, not to the story.
    Link<bool()> optionDialogOpen;
    Link<void()> toggleOptionDialog;   // the title's option button

    // --- title (MainTitle) ---
    Link<void()> backToTitle;   // the title reset (MainTitle::First_Script)
    // The title panel and its background, shown or hidden (a chapter's phase covers them).
    Link<void(bool panel, bool background)> showTitleScreen;
    Link<void()> hideChapterSelect;
    Link<void()> showStartPrompt;   // the start button's prompt text back
    // A quiz replay chosen on the chapter select: the title steps aside and keeps the choice.
    Link<void(std::string entry)> openQuizReplay;
    Link<std::string()> quizReplayChoice;

    // --- quiz (QuizManager) ---
    // The kana buttons a reading's typing locks, all at once.
    Link<void(bool interactable)> setKanaButtons;
    Link<void(std::vector<engine::SceneObject*> buttons)> listKanaButtons;
    // The prologue's quiz phase begins: counters restarted, the first reading question shown.
    Link<void()> openChapterOneQuiz;
    // A quiz window stands over the story (QuizManager::QuizOnScreen).
    Link<bool()> quizOnScreen;

    // --- chapter four (ChapterFour) ---
    // Script code "401": the verb table opens beside Hiyori while the story goes on.
    Link<void()> openVerbTable;
    // A chapter-four script reached its end: the verb table after the first, the final quiz
    // after the second.
    Link<void()> chapterFourScriptEnd;
    // The verb table or the final quiz stands over the story panel.
    Link<bool()> lessonWindowOnScreen;

    // --- chapter three (ChapterThree) ---
    // A story line's cue for the explanation panel: "301"/"310" first set, "302"/"320" second.
    Link<void(std::string code)> chapterThreeCue;
    // A story script ended while chapter three plays: the quiz after the first, the title
    // after the second.
    Link<void()> chapterThreeScriptEnd;

    // --- lessons (Prologue) ---
    // A story script of chapter one reached its end: the prologue moves its phase on.
    Link<void()> prologueScriptEnd;
    Link<bool()> inPrologue;

    // --- chapter two (ChapterTwo) ---
    // A chapter-two script reached its last line: on to the crossword or the normal quiz.
    Link<void()> chapterTwoScriptEnd;

    // The title reset: every joined manager's ResetForTitle, in the order they joined (lowest
    // first), before the title shows itself again.
    void JoinTitleReset(std::function<void()> reset) { titleReset.push_back(std::move(reset)); }
    void ResetForTitle() const
    {
        for (const std::function<void()>& reset : titleReset) reset();
    }

    // Names of the links nobody has wired (WireGameHub reports them: a whole game wires all).
    std::vector<std::string> UnwiredLinks() const
    {
        std::vector<std::string> out;
        auto check = [&out](bool wired, const char* name) {
            if (!wired) out.push_back(name);
        };
        check(playEffect.Wired(), "playEffect");
        check(playMusic.Wired(), "playMusic");
        check(scriptCue.Wired(), "scriptCue");
        check(clipCount.Wired(), "clipCount");
        check(optionDialogOpen.Wired(), "optionDialogOpen");
        check(toggleOptionDialog.Wired(), "toggleOptionDialog");
        check(backToTitle.Wired(), "backToTitle");
        check(showTitleScreen.Wired(), "showTitleScreen");
        check(hideChapterSelect.Wired(), "hideChapterSelect");
        check(showStartPrompt.Wired(), "showStartPrompt");
        check(openQuizReplay.Wired(), "openQuizReplay");
        check(quizReplayChoice.Wired(), "quizReplayChoice");
        check(setKanaButtons.Wired(), "setKanaButtons");
        check(listKanaButtons.Wired(), "listKanaButtons");
        check(openChapterOneQuiz.Wired(), "openChapterOneQuiz");
        check(quizOnScreen.Wired(), "quizOnScreen");
        check(openVerbTable.Wired(), "openVerbTable");
        check(chapterFourScriptEnd.Wired(), "chapterFourScriptEnd");
        check(lessonWindowOnScreen.Wired(), "lessonWindowOnScreen");
        check(chapterThreeCue.Wired(), "chapterThreeCue");
        check(chapterThreeScriptEnd.Wired(), "chapterThreeScriptEnd");
        check(prologueScriptEnd.Wired(), "prologueScriptEnd");
        check(inPrologue.Wired(), "inPrologue");
        check(chapterTwoScriptEnd.Wired(), "chapterTwoScriptEnd");
        return out;
    }

private:
    std::vector<std::function<void()>> titleReset;
};

} // namespace game
