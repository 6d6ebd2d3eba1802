#include "story/game_manager.h"

#include <optional>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene.h"
#include "engine/platform/application.h"
#include "engine/platform/input.h"
#include "engine/platform/resources.h"
#include "engine/text/utf8.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "effects/ruby_text.h"
#include "game/hub.h"
#include "story/background_fade.h"
#include "story/reading_controls.h"
#include "story/story_ruby.h"
#include "story/story_script.h"
#include "story/text_speed.h"

// The story engine is the lowest manager: the title, lessons, quiz and sound above it are
// reached through the hub (game/hub.h), never by their headers.

namespace {

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

game::Hub& GameManager::Hub() const { return game::Hub::Of(GetScene()); }

void GameManager::Awake()
{
    engine::RegisterInstance(ins, this);
    engine::Application::SetResolution(1920, 1080, true);
}

void GameManager::OnDestroy() { engine::UnregisterInstance(ins, this); }

void GameManager::Update()
{
    if (progress == Progress::play && isCanTouch) Story_Funtion();
    // The kana buttons come back once the gate opens (a reading has been typed).
    if (isCanTouch && Hub().inPrologue()) Hub().setKanaButtons(true);
}

void GameManager::ShowBackground(const std::string& picture)
{
    if (backgroundFade)
        backgroundFade->Show(picture);
    else if (background)
        background->picture = picture;
}

void GameManager::ReactToAnswer(bool right)
{
    const char* trigger = right ? "happy" : "comfort";
    // On stage: shown and with the feet inside the screen (point 8 is off stage).
    auto onStage = [](engine::SceneObject* o) {
        if (!o || !o->ActiveInHierarchy()) return false;
        const float x = o->Transform().WorldPosition().x;
        return x > 0 && x < 1920;
    };
    if (onStage(hiyori_Obj) && animHiyori) animHiyori->SetTrigger(trigger);
    if (onStage(hibiki_Obj) && animHibiki) animHibiki->SetTrigger(trigger);
}

void GameManager::ScriptSeparate(std::string textAssetFileName)
{
    scriptData.scriptLineNum = 1;
    scriptName = textAssetFileName;
    scriptPath = StoryScript::SourceName(textAssetFileName);
    // A missing asset is logged by the loader and plays as an empty script: the hand-off
    // follows at once, so the chapter goes on to what comes after it.
    std::optional<std::string> text = engine::Resources::LoadTextAsset(textAssetFileName);
    scriptData.mainFile = text ? *text : std::string();
    scriptData.scriptString = text ? StoryScript::SplitLines(*text) : std::vector<std::string>();
    scriptData.scriptLine.clear();
    if (scriptData.scriptString.size() >= 2 && !scriptData.scriptString[1].empty())
        scriptData.scriptLine = StoryScript::SplitFields(scriptData.scriptString[1]);
    else if (text)
        engine::Log::Line(scriptPath + ": no line 1 (a header, then one story line a line)");

    if (chapter == Chapter::zero && progress != Progress::play) return;
    if (scriptData.scriptLine.empty()) {
        // Nothing to type: leave the gate open so the hand-off can follow.
        StopAllTasks();
        isCanTouch = true;
        return;
    }
    PrintScript();
}

void GameManager::PrintScript()
{
    std::vector<std::string> f = scriptData.scriptLine;
    const size_t line = static_cast<size_t>(std::max(scriptData.scriptLineNum, 0));
    if (f.size() < StoryScript::FieldCount) {
        // The empty last line is the end mark and shows nothing; a short real line is a fault.
        if (!(f.size() == 1 && f[0].empty()) && !f.empty())
            engine::Log::Line(StoryScript::Where(scriptPath, line) + ": " + std::to_string(f.size()) +
                              " fields, a story line needs 13");
        return;
    }

    // Faults found against the lists this scene really holds; a faulty field reads as empty.
    StageLists lists;
    lists.stagePoints = hiyoriPoint.size();
    lists.backgrounds = backgroundSprite.size();
    // Without a sound manager (a story-only scene) the lists the data linter knows stand in.
    if (Hub().clipCount.Wired()) {
        lists.tracks = Hub().clipCount(game::Channel::music);
        lists.effects = Hub().clipCount(game::Channel::effect);
    }
    using F = StoryScript::Field;
    auto check = [&](int field, bool bad, const char* what) {
        if (!bad) return;
        engine::Log::Line(StoryScript::FieldFault(scriptPath, line, field, f[field], what));
        f[field].clear();
    };
    auto badIndex = [&](int field, size_t count) {
        return !f[field].empty() && !StoryScript::IndexIn(f[field], count);
    };
    auto badTrigger = [&](int field, engine::Animator* anim) {
        return !f[field].empty() && anim && !anim->HasParameter(f[field]);
    };
    check(F::hiyoriPoint, badIndex(F::hiyoriPoint, lists.stagePoints), "is not a stage point");
    check(F::hiyoriAnim, badTrigger(F::hiyoriAnim, animHiyori), "is not an animation trigger");
    check(F::hibikiPoint, badIndex(F::hibikiPoint, lists.stagePoints), "is not a stage point");
    check(F::hibikiAnim, badTrigger(F::hibikiAnim, animHibiki), "is not an animation trigger");
    check(F::bgmNum, !f[F::bgmOff].empty() && badIndex(F::bgmNum, lists.tracks), "is not a music track");
    check(F::seNum, !f[F::seOff].empty() && badIndex(F::seNum, lists.effects), "is not a sound effect");
    check(F::backgroundNum, f[F::backgroundNum] != "999" && badIndex(F::backgroundNum, lists.backgrounds),
          "is not a background");

    if (readingControls) readingControls->LinePresented(scriptName, int(line), scriptData.scriptLine);
    ScriptPrint(f[0], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11], f[12]);
}

void GameManager::Story_Funtion()
{
    const int lines = static_cast<int>(scriptData.scriptString.size());
    int& n = scriptData.scriptLineNum;
    // A touch-to-continue wait takes its touch for itself: one touch does one thing. Enter,
    // Space, auto-advance and skipping go the touch's way, and never past the script's end.
    if (!Hub().optionDialogOpen() && !waitingForTouch &&
        (engine::Input::FreeTouch() || (n < lines - 1 && readingControls && readingControls->AdvanceWanted()))) {
        if (n < lines - 1) {
            ++n;
            scriptData.scriptLine = StoryScript::SplitFields(scriptData.scriptString[n]);
            PrintScript();
        }
        return;
    }
    if (n < lines - 1) return;
    EndOfScript();
}

void GameManager::ScriptPrint(std::string absoluteBackTitle, std::string serifu, std::string hiyoriPoint,
                              std::string hiyoriAnim, std::string hibikiPoint, std::string hibikiAnim,
                              std::string bgmOff, std::string bgmNum, std::string seOff, std::string seNum,
                              std::string backgroundNum)
{
    StopAllTasks();
    TypeLine(*this, serifu);
    const float moveTime = readingControls ? readingControls->MoveSeconds() : 1.0f;
    if (!hiyoriPoint.empty() || !hibikiPoint.empty()) StartTask(MoveHiyori(hiyoriPoint, hibikiPoint, moveTime));
    if (!hiyoriAnim.empty() && animHiyori) animHiyori->SetTrigger(hiyoriAnim);
    if (!hibikiAnim.empty() && animHibiki) animHibiki->SetTrigger(hibikiAnim);

    if (absoluteBackTitle == "999")
        RunTitleReset();
    else
        ScriptPrint_ChapterSupport_AbsoluteBack(absoluteBackTitle);

    ScriptSoundPlay_Support(bgmOff, bgmNum, seOff, seNum);

    if (!backgroundNum.empty() && backgroundNum != "999" && background) {
        if (std::optional<size_t> i = StoryScript::IndexIn(backgroundNum, backgroundSprite.size()))
            ShowBackground(backgroundSprite[*i]);
    }
    SetFadeFlag(fadeout.withoutScript, backgroundNum == "999");
}

void GameManager::TypeLine(engine::Component& on, std::string sentence)
{
    typing.Stop();
    typing = on.StartTask(TypeSentence(std::move(sentence)));
}

engine::Task GameManager::TypeSentence(std::string sentence)
{
    Hub().setKanaButtons(false);
    isCanTouch = false;
    if (readingControls) readingControls->TextComing(sentence);
    // [base:reading] becomes base with its reading over it, shown once the base is typed.
    StoryRuby ruby = SplitStoryRuby(sentence);
    sentence = std::move(ruby.text);
    for (engine::Label* label : scriptText) {
        if (!label) continue;
        label->SetText("");
        if (auto* readings = label->Object().GetComponent<ruby_text>()) readings->SetReadings(ruby.readings);
    }

    const std::vector<std::string>& line = scriptData.scriptLine;
    const bool speaker = !line.empty() && !line[0].empty();
    if (!speaker) {
        for (size_t i = 0; i < charaNameObj.size() && i < 2; ++i)
            if (charaNameObj[i]) charaNameObj[i]->SetActive(false);
    } else {
        ShowPlates(line.size() > 1 ? line[1] : "", line.size() > 2 ? line[2] : "");
    }

    // "This line is typing" for the characters' mouths; a typing cut short reads as ended
    // through its handle (LineTyping).
    lineTyping = true;
    lineSpeaker = speaker && line.size() > 1 ? line[1] : std::string();
    ++lineSerial;

    // Typed one character a frame; a finished segment ends its line and lights its brackets.
    std::string shown;
    size_t begin = 0;
    TypingPace pace;   // normal speed: one character a frame
    auto speed = [this] { return readingControls ? readingControls->TypingSpeed() : TextSpeed::normal; };
    for (;;) {
        size_t bar = sentence.find('|', begin);
        std::string segment = sentence.substr(begin, bar == std::string::npos ? std::string::npos : bar - begin);
        for (std::string_view ch : engine::Utf8Pieces(segment)) {
            shown += ch;
            const int frames = pace.Next(speed());
            if (frames == 0) continue;
            for (engine::Label* label : scriptText)
                if (label) label->SetText(shown);
            for (int f = 0; f < frames; ++f) {
                co_await engine::NextFrame();
            }
        }
        shown += "\n";
        ReplaceAll(shown, "[", "[<color=yellow>");
        ReplaceAll(shown, "]", "</color>]");
        for (engine::Label* label : scriptText)
            if (label) label->SetText(shown);
        if (bar == std::string::npos) break;
        begin = bar + 1;
    }
    // A line is never done in the frame its last characters appear.
    if (pace.Owed()) co_await engine::NextFrame();
    lineTyping = false;
    OpenTouchGate();
}

engine::Task GameManager::WaitClick(float waitTime)
{
    engine::SceneObject* overlay = fadeout.withoutScript;
    SetFadeFlag(overlay, true);
    // The hint says what the wait is for; the chapter-start message belongs to the start of a
    // chapter, not to a pause between two of its scripts.
    engine::SceneObject* hint = overlay ? overlay->Child(0) : nullptr;
    engine::SceneObject* message = overlay ? overlay->Child(1) : nullptr;
    if (hint) hint->SetActive(true);
    if (message) {
        if (auto* label = message->GetComponentInChildren<engine::Label>()) label->SetText("");
        message->SetActive(true);
    }
    // Until the overlay has opened again the story holds still; cleared however the task ends.
    struct Hold {
        bool& flag;
        explicit Hold(bool& f) : flag(f) { flag = true; }
        ~Hold() { flag = false; }
    } hold(waitingForTouch);
    co_await engine::WaitUntil([this] {
        return engine::Input::FreeTouch() || (readingControls && readingControls->AdvanceKey());
    });
    if (hint) hint->SetActive(false);
    co_await engine::WaitSeconds(waitTime);
    SetFadeFlag(overlay, false);
}

engine::Task GameManager::MoveHiyori(std::string hiyoriPointNum, std::string hibikiPointNum, float moveTime)
{
    isCanTouch = false;
    auto move = [this, moveTime](engine::SceneObject* who, const std::string& point) {
        if (point.empty() || !who) return;
        std::optional<size_t> i = StoryScript::IndexIn(point, hiyoriPoint.size());
        if (!i || !hiyoriPoint[*i]) {
            engine::Log::Line("MoveHiyori: \"" + point + "\" is not a stage point");
            return;
        }
        // Eased at both ends: a character sets off and settles instead of starting at full speed.
        engine::MoveTo(who, hiyoriPoint[*i]->WorldPosition(), moveTime, engine::Ease::InOutSine);
    };
    move(hiyori_Obj, hiyoriPointNum);
    move(hibiki_Obj, hibikiPointNum);
    co_await engine::WaitSeconds(0.2f * moveTime);
    if (progress != Progress::title && progress != Progress::option)
        MoveHiyori_Suppoter(hiyoriPointNum, hibikiPointNum);
    co_await engine::WaitSeconds(0.8f * moveTime);
    OpenTouchGate();
}

void GameManager::OpenTouchGate()
{
    isCanTouch = true;
    // In the frame the gate opens, not one later: a kana tap must work as soon as a touch does.
    if (Hub().inPrologue()) Hub().setKanaButtons(true);
}

void GameManager::ShowPlates(const std::string& name, const std::string& sub)
{
    for (engine::SceneObject* plate : charaNameObj) {
        if (!plate) continue;
        plate->SetActive(!name.empty());
        engine::SceneObject* nameObj = plate->Child(0);
        if (!nameObj) continue;
        if (auto* label = nameObj->GetComponent<engine::Label>()) label->SetText(name);
        if (engine::SceneObject* subObj = nameObj->Child(0))
            if (auto* label = subObj->GetComponent<engine::Label>()) label->SetText(sub);
    }
}

void GameManager::ShowLine(const std::string& text, const std::string& speaker, const std::string& speakerSub)
{
    if (readingControls) readingControls->TextComing(text);
    StoryRuby ruby = SplitStoryRuby(text);
    for (engine::Label* label : scriptText) {
        if (!label) continue;
        label->SetText(ruby.text);
        if (auto* readings = label->Object().GetComponent<ruby_text>()) readings->SetReadings(ruby.readings);
    }
    ShowPlates(ruby.text.empty() ? std::string() : speaker, speakerSub);
}

void GameManager::MoveHiyori_Suppoter(std::string hiyoriPointNum, std::string hibikiPointNum)
{
    // Compared as written: " 0" still moves to point 0 but keeps the normal panel.
    const bool alternative = hiyoriPointNum == "0" || hibikiPointNum == "0";
    if (textPanelObj.size() < 2) return;
    if (textPanelObj[1]) textPanelObj[1]->SetActive(alternative);
    if (textPanelObj[0]) textPanelObj[0]->SetActive(!alternative);
}

void GameManager::ScriptSoundPlay_Support(std::string bgm, std::string bgmNumber, std::string se,
                                          std::string seNumber)
{
    // An "off" field stops its channel; a number with it plays that clip from its start.
    auto cue = [this](game::Channel channel, const std::string& number) {
        std::optional<size_t> index;
        if (!number.empty()) index = StoryScript::IndexIn(number, Hub().clipCount(channel));
        Hub().scriptCue(channel, index);
    };
    if (!bgm.empty()) cue(game::Channel::music, bgmNumber);
    if (!se.empty()) cue(game::Channel::effect, seNumber);
}

void GameManager::ScriptPrint_ChapterSupport_AbsoluteBack(std::string backName)
{
    // "301"/"310" and "302"/"320" show and hide chapter three's explanation panel; "401"
    // opens chapter four's verb table.
    if (backName == "301" || backName == "310" || backName == "302" || backName == "320")
        Hub().chapterThreeCue(backName);
    if (backName == "401") Hub().openVerbTable();
}

void GameManager::AbsoluteBack_Support(engine::SceneObject* activeObj,
                                       std::vector<engine::SceneObject*> activePanelObj, bool active)
{
    if (activeObj) activeObj->SetActive(active);
    for (engine::SceneObject* o : activePanelObj)
        if (o) o->SetActive(active);
}

void GameManager::EpisodeOne() { Hub().prologueScriptEnd(); }

void GameManager::ProgressControl()
{
    const bool atTitle = chapter == Chapter::zero;
    progress = atTitle ? Progress::title : Progress::play;
    if (animHiyori && hiyori_Obj && hiyori_Obj->ActiveInHierarchy()) animHiyori->SetBool("isMainTitle", atTitle);
    if (animHibiki && hibiki_Obj && hibiki_Obj->ActiveInHierarchy()) animHibiki->SetBool("isMainTitle", atTitle);
}

void GameManager::BackTitle()
{
    RunTitleReset();
    StopAllTasks();
}

void GameManager::ResetForTitle()
{
    // A reading still typing from a lesson stops with it; a touch-to-continue wait is over.
    StopTyping();
    waitingForTouch = false;
    if (readingControls) readingControls->ResetForTitle();
    progress = Progress::title;
    chapter = Chapter::zero;
    if (backgroundFade) backgroundFade->Finish();
    if (hiyori_Obj && !hiyori_Obj->ActiveSelf()) hiyori_Obj->SetActive(true);
    if (animHiyori) animHiyori->SetTrigger("isStart");
    SetFadeFlag(fadeout.withoutScript, false);
    // The touch hint and the (emptied) message a touch-to-continue wait switched on.
    if (fadeout.withoutScript)
        for (size_t i = 0; i < fadeout.withoutScript->ChildCount(); ++i) fadeout.withoutScript->Child(i)->SetActive(false);
    for (size_t i = 0; i < textPanelObj.size() && i < 2; ++i)
        if (textPanelObj[i]) textPanelObj[i]->SetActive(false);
    // Hibiki waits off stage on the title, as at launch: the stories walk him in from there.
    constexpr size_t kOffStagePoint = 8;   // off screen right
    if (hibiki_Obj && hiyoriPoint.size() > kOffStagePoint && hiyoriPoint[kOffStagePoint])
        engine::MoveTo(hibiki_Obj, hiyoriPoint[kOffStagePoint]->WorldPosition(), 0);
    ScriptSeparate("001_Prologue");
    scriptData.scriptLineNum = 1;
}

void GameManager::EndOfScript()
{
    ++handOffRuns;
    EpisodeOne();
    if (chapter == Chapter::two) Hub().chapterTwoScriptEnd();
    if (chapter == Chapter::three) Hub().chapterThreeScriptEnd();
    if (chapter == Chapter::four) Hub().chapterFourScriptEnd();
}

void GameManager::RunTitleReset() { Hub().backToTitle(); }

void GameManager::SetFadeFlag(engine::SceneObject* overlay, bool close)
{
    if (!overlay) return;
    if (auto* anim = overlay->GetComponent<engine::Animator>()) anim->SetBool("isFadeOutClose", close);
}
