#pragma once
// The story engine, the game's spine: which chapter is played and what the player is doing,
// the characters, background, text panels and fade overlays, and the story script that is
// played one line per touch. Every other part reaches it as GameManager::ins.
//
// A story script is a text asset cut at line feeds; line 0 is a header, lines 1.. are
// presented in order, each cut at commas into 13 fields (story/story_script.h names them).
// A line is presented by ScriptPrint: typing one character a frame, name plates, moves,
// animation triggers, routing code, sound cues, background. When the last line has been
// reached the end-of-script hand-off opens what follows in the chapter.
//
// Bad content never stops play: a missing asset, a script without line 1 or a field that
// is not a usable index (or an unknown animation trigger) logs one line naming the script,
// line and field, and the field reads as empty.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/task.h"
#include "game/game_state.h"

namespace game {
class Hub;
}
namespace engine {
class Animator;
class Image;
class Label;
class RectTransform;
class SceneObject;
} // namespace engine

class BackgroundFade;
class MainTitle;
class ReadingControls;

class GameManager : public engine::Component {
public:
    using Chapter = game::Chapter;
    using Progress = game::Progress;

    // The two overlays, each with an Animator flag "isFadeOutClose" (true closes it).
    struct FadeOut {
        engine::SceneObject* fullScreen = nullptr;     // first child holds a label
        engine::SceneObject* withoutScript = nullptr;  // first child: cover; second: label
    };

    struct ScriptData {
        int32_t scriptLineNum = 1;                 // line of scriptString presented last
        std::string mainFile;                      // text of the script loaded last
        std::vector<std::string> scriptString;     // the text cut into lines
        std::vector<std::string> scriptLine;       // fields of line scriptLineNum
    };

    MainTitle* mainTitle = nullptr;
    Chapter chapter = Chapter::zero;
    Progress progress = Progress::title;
    // Static so other managers and the hub find it; set only while its scene lives (RegisterInstance).
    static inline GameManager* ins = nullptr;
    FadeOut fadeout;
    engine::SceneObject* hiyori_Obj = nullptr;
    engine::SceneObject* hibiki_Obj = nullptr;
    engine::Animator* animHiyori = nullptr;
    engine::Animator* animHibiki = nullptr;
    std::vector<engine::RectTransform*> hiyoriPoint;   // stage points, shared by both
    bool isCanTouch = false;
    engine::Image* background = nullptr;
    BackgroundFade* backgroundFade = nullptr;          // cross-fades background changes
    std::vector<std::string> backgroundSprite;         // picture names under data/art/
    std::vector<engine::SceneObject*> textPanelObj;    // 0 normal, 1 beside a lesson panel
    std::vector<engine::Label*> scriptText;            // one per panel, same text
    std::vector<engine::SceneObject*> charaNameObj;    // name plates
    engine::Label* fifthAlphabetTitleText = nullptr;
    // Backlog, text speed, auto-advance, skip, keys and text size (null: the story as ever).
    ReadingControls* readingControls = nullptr;
    ScriptData scriptData;
    std::array<std::string, 2> saveSting{game::keys::bgmVolume, game::keys::seVolume};
    std::array<std::string, 4> saveQuizCorrectCount{
        game::keys::quizCorrectCount[0], game::keys::quizCorrectCount[1], game::keys::quizCorrectCount[2],
        game::keys::quizCorrectCount[3]};

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Sets background->picture at once; the old picture fades out over it when there is a fade.
    void ShowBackground(const std::string& picture);
    // A quiz's verdict acted out by whoever stands on stage: "happy" for a right answer,
    // "comfort" for a wrong one. Only the characters' clips change.
    void ReactToAnswer(bool right);
    // Loads a script by asset name; presents line 1 when a chapter is played (or in play).
    void ScriptSeparate(std::string textAssetFileName);
    // Presents the line held in scriptData.scriptLine (fields 0 and 3..12).
    void PrintScript();
    // The advance step: a new touch presents the next line; at the end, the hand-off.
    void Story_Funtion();

    void ScriptPrint(std::string absoluteBackTitle, std::string serifu, std::string hiyoriPoint,
                     std::string hiyoriAnim, std::string hibikiPoint, std::string hibikiAnim,
                     std::string bgmOff, std::string bgmNum, std::string seOff, std::string seNum,
                     std::string backgroundNum);
    // Typing task: one character a frame; the caller starts it on the component it chooses.
    engine::Task TypeSentence(std::string sentence);
    // The story labels' one typewriter: types the sentence as a task on `on`, stopping the line
    // still being typed first, whoever started it.
    void TypeLine(engine::Component& on, std::string sentence);
    void StopTyping() { typing.Stop(); }
    bool Typing() const { return typing.Running(); }
    // True from the moment a line starts typing until its last character is shown (or its
    // typing is cut short); the characters' talking follows it (story/stage_talk.h).
    bool LineTyping() const { return lineTyping && typing.Running(); }
    // The name on the plate of the line typing now ("" for narration).
    const std::string& LineSpeaker() const { return lineSpeaker; }
    // Grows by one with every line that starts typing.
    int LineSerial() const { return lineSerial; }
    // A touch-to-continue wait holds the story (WaitClick, until its overlay has opened).
    bool WaitingForTouch() const { return waitingForTouch; }
    // Touch-to-continue task on the withoutScript overlay.
    engine::Task WaitClick(float waitTime);
    // Move task: empty point text keeps that character; moveTime in seconds of game time.
    engine::Task MoveHiyori(std::string hiyoriPointNum, std::string hibikiPointNum, float moveTime);
    // Shows the alternative text panel when either point is 0, the normal one otherwise.
    void MoveHiyori_Suppoter(std::string hiyoriPointNum, std::string hibikiPointNum);
    void ScriptSoundPlay_Support(std::string bgm, std::string bgmNumber, std::string se,
                                 std::string seNumber);

    // Routing codes other than "999" ("301", "310", "302", "320", "401").
    void ScriptPrint_ChapterSupport_AbsoluteBack(std::string backName);
    void AbsoluteBack_Support(engine::SceneObject* activeObj,
                              std::vector<engine::SceneObject*> activePanelObj, bool active);
    // The prologue's step at a script's end.
    void EpisodeOne();
    // progress from chapter: play in a chapter, title at chapter zero.
    void ProgressControl();
    // Title reset, then the story engine's own tasks (typing, moves) stop.
    void BackTitle();
    // The story engine's part of the title reset: chapter zero at the title, Hiyori on stage,
    // overlays open, text panels hidden, Hibiki off stage, the prologue script loaded.
    void ResetForTitle();

    // Puts a whole line into both text panels at once (no typing), with ruby markup read as in
    // a story line. The name plates show `speaker` only with a line: an empty text or speaker
    // hides them, so no plate stands over an empty panel. ShowLine("") clears the panels.
    void ShowLine(const std::string& text, const std::string& speaker = "", const std::string& speakerSub = "");
    // Opens the touch gate; in the prologue the kana buttons come back in the same frame.
    void OpenTouchGate();

    // Asset name of the script loaded last ("001_Prologue"); used in log lines.
    const std::string& ScriptName() const { return scriptName; }
    // How many times the end-of-script hand-off has run (it repeats until its effects stop it).
    int HandOffRuns() const { return handOffRuns; }

private:
    game::Hub& Hub() const;
    void ShowPlates(const std::string& name, const std::string& sub);
    void EndOfScript();
    void RunTitleReset();
    void SetFadeFlag(engine::SceneObject* overlay, bool close);

    bool waitingForTouch = false;
    bool lineTyping = false;
    std::string lineSpeaker;
    int lineSerial = 0;
    engine::TaskHandle typing;      // the line being typed (TypeLine)   // a WaitClick holds the story until its end
    std::string scriptName;
    std::string scriptPath;   // "data/story/<name>.txt", for log lines
    int handOffRuns = 0;
};
