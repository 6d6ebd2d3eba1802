/*
 * Drives one chapter as a chain of steps: first script, sentence quiz, second script, title.
 * ScriptEnded picks the next step from `condition`, so a step sets that field before it hands
 * control on. The quiz manager calls in through the link that Awake fills: QuizSentence opens the
 * window if it is hidden, then builds the question whose number the manager has counted, or closes
 * the quiz past the last one. It leaves the right pair as one comma-joined string, which
 * CheckSentence and ExplainText split again. The quiz and story managers must exist before these
 * steps run.
 */
#include "chapter3/chapter_three.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/platform/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/label.h"
#include "game/expect.h"
#include "game/hub.h"
#include "game/shown.h"
#include "quiz/quiz_manager.h"
#include "services/achievements.h"
#include "story/game_manager.h"
#include "story/reading_controls.h"

namespace {

// A manager missing here is a wiring mistake of app/: the builders run in this order.
constexpr const char* kNoStory = "no GameManager: BuildStoryScene must run before BuildChapterThreeScene";
constexpr const char* kNoQuiz = "no QuizManager: BuildQuizScene must run before BuildChapterThreeScene";

using game::SelfShown;
using game::SetShown;

constexpr int kResultSlot = 2;        // correctCount and the stored key "ChapterThreeQuiz"
constexpr size_t kQuestionNumber = 5; // questionCount[5]: the question on screen
constexpr size_t kQuizLength = 4;     // totalQuestionCount[4]

// Skips a null label, so callers can pass LabelOn's result or a scene field without testing it
// first.
void SetText(engine::Label* label, const std::string& text)
{
    if (label) label->SetText(text);
}

// Looks at child 0 and nowhere deeper. A null object, one without children, or a first child
// without a Label gives nullptr, which SetText accepts.
engine::Label* LabelOn(engine::SceneObject* o)
{
    engine::SceneObject* first = o ? o->Child(0) : nullptr;
    return first ? first->GetComponent<engine::Label>() : nullptr;
}

// An index past the end reads as 0, so a counter list that is too short yields question number 0,
// which QuizSentence rejects, instead of a read out of bounds.
int32_t At(const std::vector<int32_t>& v, size_t i) { return i < v.size() ? v[i] : 0; }

} // namespace

void ChapterThree::Awake()
{
    // An instance that is refused registration leaves before it touches the link, so the link
    // keeps calling the registered one.
    if (!engine::RegisterInstance(ins, this)) return;
    QuizManager* q = QuizManager::ins;
    HS_EXPECT(q, kNoQuiz);
    // The lambdas capture `this` and the two string pointers aim at members of this component, so
    // the link is valid only while the component lives; OnDestroy empties it.
    QuizManager::ChapterThreeLink& link = q->chapterThree;
    link.condition = [this] { return int32_t(condition); };
    link.setCondition = [this](int32_t c) { condition = Condition(c); };
    link.quizPlaceAnswerString = &quizPlaceAnswerString;
    link.quizPlaceQuestionString = &quizPlaceQuestionString;
    link.QuizSentence = [this] { QuizSentence(); };
    link.Btn_SkipQuizSentence = [this] { Btn_SkipQuizSentence(); };
    link.CheckSentence = [this](const std::string& a, const std::string& b) { return CheckSentence(a, b); };
    link.ExplainText = [this] { return ExplainText(); };
}

void ChapterThree::OnDestroy()
{
    // Tested before UnregisterInstance, while `ins` still tells whether this is the registered
    // instance. An unregistered one must not wipe the link that the live one filled.
    if (ins == this && QuizManager::ins) QuizManager::ins->chapterThree = {};
    engine::UnregisterInstance(ins, this);
}

void ChapterThree::Update()
{
    // While an answer is judged (explanation or celebration up) the choice stays as it was.
    QuizManager* q = QuizManager::ins;
    HS_EXPECT(q, kNoQuiz);
    const bool locked = q->IsAnswered();
    for (engine::Dropdown* d : {q->quizChapterThree.firstDropdown, q->quizChapterThree.secondDropdown}) {
        if (!d) continue;
        // A list that was open when the answer went in would still accept a pick, so it is closed
        // as well as disabled.
        if (locked && d->IsOpen()) d->Hide();
        d->interactable = !locked;
    }
}

// WordLists holds references, not copies: use the result at once and don't keep it beyond this
// component's life. The order is place then noun, Japanese before Korean.
sentence::WordLists ChapterThree::Lists() const
{
    return {quizPlaceOneFirstJPN, quizPlaceOneSecondJPN, quizPlaceOneFirstKOR, quizPlaceOneSecondKOR};
}

void ChapterThree::Btn_FirstStory()
{
    GameManager* gm = GameManager::ins;
    HS_EXPECT(gm, kNoStory);
    QuizManager* q = QuizManager::ins;
    HS_EXPECT(q, kNoQuiz);
    gm->chapter = GameManager::Chapter::three;
    q->quiz.hasNextEpisode = true;
    // Set before the script starts, because ScriptEnded reads it to know that the quiz comes next.
    condition = Condition::story1;
    gm->ProgressControl();
    StartTask(gm->MoveHiyori("4", "", 0));
    game::Hub::Of(GetScene()).showTitleScreen(false, false);
    if (!gm->textPanelObj.empty()) SetShown(gm->textPanelObj[0], true);
    gm->ScriptSeparate(kFirstScript);
}

// Called from QuizSentence when the window is hidden, so it runs once per quiz and not once per
// question. It must finish before a question is looked up, since it draws questionOrder.
void ChapterThree::OpenQuiz()
{
    GameManager* gm = GameManager::ins;
    HS_EXPECT(gm, kNoStory);
    QuizManager* q = QuizManager::ins;
    HS_EXPECT(q, kNoQuiz);
    QuizManager::QuizChapterThree& w = q->quizChapterThree;
    SetShown(w.mainObj, true);
    q->condition = QuizManager::Condition::sentence;
    StartTask(gm->MoveHiyori("0", "", 0));
    SetShown(subCharaNamePanel, true);
    SetText(LabelOn(subCharaNamePanel), "히요리");
    // Her name's reading under it too, not the one of whoever spoke last (ひびき after Hibiki).
    if (engine::Label* name = LabelOn(subCharaNamePanel)) SetText(LabelOn(&name->Object()), "ひより");
    SetText(w.subTitleText, "위치 + 단어");
    // Once a run: later quizzes keep the options and whatever was chosen last.
    if (w.firstDropdown && w.secondDropdown && w.firstDropdown->options.empty()) {
        w.firstDropdown->options = quizPlaceOneFirstJPN;
        w.secondDropdown->options = quizPlaceOneSecondJPN;
        w.firstDropdown->RefreshShownValue();
        w.secondDropdown->RefreshShownValue();
    }
    // With four places and four nouns there are 16 pairs, so a quiz of 5 asks 5 different ones;
    // repeats start only beyond 16. A negative total is raised to 0.
    questionOrder = sentence::DrawPairs(int(quizPlaceOneFirstKOR.size()), int(quizPlaceOneSecondKOR.size()),
                                        std::max(At(q->quiz.totalQuestionCount, kQuizLength), 0));
}

void ChapterThree::QuizSentence()
{
    GameManager* gm = GameManager::ins;
    HS_EXPECT(gm, kNoStory);
    QuizManager* q = QuizManager::ins;
    HS_EXPECT(q, kNoQuiz);
    QuizManager::QuizChapterThree& w = q->quizChapterThree;
    SetShown(q->quiz.explain_Obj, false);

    // Checked before any list is indexed, since the lookups below use one index for both the
    // Japanese and the Korean list. With faulty lists the quiz is given up and the skip path
    // carries the player on, so the chapter doesn't get stuck.
    const std::string fault = sentence::ListFault(Lists());
    if (!fault.empty()) {
        engine::Log::Line(fault);
        SetShown(w.mainObj, false);
        q->condition = QuizManager::Condition::none;
        Btn_SkipQuizSentence();
        return;
    }
    if (!SelfShown(w.mainObj)) OpenQuiz();

    // The quiz engine's next step counts the answered question before it calls here, so the
    // number is the question about to be shown; past the last one the quiz closes.
    const int32_t number = At(q->quiz.questionCount, kQuestionNumber);
    const int32_t total = At(q->quiz.totalQuestionCount, kQuizLength);
    // With a total of 5, number 5 still shows questionOrder[4] and number 6 closes the quiz.
    if (q->condition == QuizManager::Condition::sentence && number > total) {
        CloseQuiz();
        return;
    }
    // Numbers count from 1 and the vector from 0. This keeps `number - 1` below from wrapping
    // around at 0 or running past the drawn pairs.
    if (number < 1 || size_t(number) > questionOrder.size()) {
        engine::Log::Line("ChapterThree: no question " + std::to_string(number) + " in a quiz of " +
                          std::to_string(questionOrder.size()));
        return;
    }
    const sentence::Pair pair = questionOrder[size_t(number - 1)];
    w.questionSelecter = {pair.place, pair.noun};
    SetText(w.mainTitleText, sentence::QuizTitle(number, total));

    const std::string& placeKor = quizPlaceOneFirstKOR[size_t(pair.place)];
    const std::string& nounKor = quizPlaceOneSecondKOR[size_t(pair.noun)];
    if (gm->scriptText.size() > 1) {
        SetText(gm->scriptText[1], "<color=blue>문제</color>  아래 한글 문장과 일치하는 일본어를 조합해주세요.\n" +
                                       sentence::KoreanSentence(placeKor, nounKor));
        if (gm->readingControls) gm->readingControls->FitAltPanelText();
    }
    // The ending follows the place word: 어디 turns the sentence into a question, the other places
    // leave it a statement.
    SetText(sentenceTailText, placeKor == sentence::kQuestionPlace ? "が ありますか？" : "が あります。");
    // Stored as place, comma, noun, for example "ここ,本". Readers split at the first comma, so a
    // place word must not contain one.
    quizPlaceAnswerString =
        quizPlaceOneFirstJPN[size_t(pair.place)] + "," + quizPlaceOneSecondJPN[size_t(pair.noun)];
}

void ChapterThree::CloseQuiz()
{
    QuizManager* q = QuizManager::ins;
    HS_EXPECT(q, kNoQuiz);
    GameManager* gm = GameManager::ins;
    HS_EXPECT(gm, kNoStory);
    ReportChapterEnd(AchievementMoment::ChapterThreeQuizEnd, q->quiz.isReplay);
    // The open lists go before the window that holds them is hidden.
    CloseLists();
    SetShown(q->quizChapterThree.mainObj, false);
    const int32_t count = At(q->quiz.correctCount, kResultSlot);
    StartTask(q->MakeClearParticle(count, 4));
    // The celebration greets only in play or a replay; here the last question would linger.
    if (gm->scriptText.size() > 1 && gm->progress == GameManager::Progress::quiz)
        SetText(gm->scriptText[1], "お疲れ様です。いい点とれましたか？\n(고생하셨어요. 좋은 점수 받으셨나요?)");
    // Overwrites the stored count with this run's, with no comparison to the earlier value; a
    // replay comes through here too.
    engine::Prefs::SetInt(gm->saveQuizCorrectCount[kResultSlot], count);
}

// Besides the skip button, QuizSentence comes here when the word lists are faulty.
void ChapterThree::Btn_SkipQuizSentence()
{
    GameManager* gm = GameManager::ins;
    HS_EXPECT(gm, kNoStory);
    if (gm->progress == GameManager::Progress::quizReplay) {
        game::Hub::Of(GetScene()).backToTitle();
        return;
    }
    SecondEpisode();
}

void ChapterThree::SecondEpisode()
{
    GameManager* gm = GameManager::ins;
    HS_EXPECT(gm, kNoStory);
    // From here on the end of a script means the end of the chapter; see ScriptEnded.
    condition = Condition::story2;
    gm->progress = GameManager::Progress::play;
    CloseLists();
    // The scene builder stores the same window here and in the quiz manager's mainObj, so this
    // also takes down a quiz that was skipped halfway.
    SetShown(sentenceFirstQuiz, false);
    StartTask(gm->WaitClick(0.5f));
    StartTask(gm->MoveHiyori("3", "", 0));
    gm->ScriptSeparate(kSecondScript);
}

// Acts on story1 and story2 only; in any other condition, such as none after a title reset, the
// end of a script changes nothing.
void ChapterThree::ScriptEnded()
{
    GameManager* gm = GameManager::ins;
    HS_EXPECT(gm, kNoStory);
    if (condition == Condition::story1) {
        gm->progress = GameManager::Progress::quiz;
        HS_EXPECT(QuizManager::ins, kNoQuiz);
        QuizManager::ins->condition = QuizManager::Condition::sentence;
        // Must come before QuizSentence: with faulty lists that call runs on into SecondEpisode,
        // which sets story2, and a later assignment would overwrite it.
        condition = Condition::quiz;
        QuizSentence();
    } else if (condition == Condition::story2) {
        // The chapter is over.
        game::Hub::Of(GetScene()).backToTitle();
    }
}

bool ChapterThree::CheckSentence(const std::string& placeCaption, const std::string& nounCaption)
{
    quizPlaceQuestionString = placeCaption + "," + nounCaption;
    const size_t comma = quizPlaceAnswerString.find(',');
    // Without a comma there is no pair to compare, as before the first question, and the answer
    // counts as wrong.
    if (comma == std::string::npos) return false;
    return sentence::AnswerRight(quizPlaceAnswerString.substr(0, comma), quizPlaceAnswerString.substr(comma + 1),
                                 placeCaption, nounCaption);
}

std::string ChapterThree::ExplainText() const
{
    std::string text =
        "이번은 위치를 가리키는 것을 알아보도록 합시다.\n지시대명사라고 불리기도 하는데 굳이 지시대명사라고 묶어 "
        "외우지는 마세요.\n<color=red>ここ = 여기</color> / <color=red>そこ = 거기</color> / "
        "<color=red>あそこ = 저기</color> /\n<color=red>どこ = 어디</color>를 꼭 외워두세요.";
    const size_t comma = quizPlaceAnswerString.find(',');
    if (comma == std::string::npos) return text;
    const std::string place = quizPlaceAnswerString.substr(0, comma);
    const std::string noun = quizPlaceAnswerString.substr(comma + 1);
    // Whether the sentence asks is worked out from the word itself: どこ sits at index 3, the Korean
    // list has 어디 there, so the question form is used. A word that isn't found gives the list's
    // size as index, fails the range test and reads as a statement.
    const auto at = std::find(quizPlaceOneFirstJPN.begin(), quizPlaceOneFirstJPN.end(), place);
    const size_t index = size_t(at - quizPlaceOneFirstJPN.begin());
    const bool question = index < quizPlaceOneFirstKOR.size() && quizPlaceOneFirstKOR[index] == sentence::kQuestionPlace;
    return text + "\n\n정답: <color=red>" + place + "</color> + <color=red>" + noun + "</color>   " +
           sentence::JapaneseSentence(place, noun, question);
}

// Set 1 picks the diagram, any other number the nouns. The other set's pieces are left as they
// are, so a set has to be hidden by its own cue before the next one is shown, or both appear
// together.
void ChapterThree::ShowExplain(int set, bool shown)
{
    SentenceExplain& e = sentenceExplain;
    SetShown(e.mainObj, shown);
    for (engine::SceneObject* o : set == 1 ? e.firstExplainObj : e.secondExplainObj) SetShown(o, shown);
    if (shown) SetText(e.explainText, set == 1 ? kFirstExplain : kSecondExplain);
}

void ChapterThree::CloseLists()
{
    QuizManager* q = QuizManager::ins;
    HS_EXPECT(q, kNoQuiz);
    for (engine::Dropdown* d : {q->quizChapterThree.firstDropdown, q->quizChapterThree.secondDropdown})
        if (d && d->IsOpen()) d->Hide();
}

void ChapterThree::ResetForTitle()
{
    StopAllTasks();
    // With none set, a script end that arrives after the reset starts neither the quiz nor another
    // return to the title.
    condition = Condition::none;
    CloseLists();
    SetShown(sentenceExplain.mainObj, false);
    for (engine::SceneObject* o : sentenceExplain.firstExplainObj) SetShown(o, false);
    for (engine::SceneObject* o : sentenceExplain.secondExplainObj) SetShown(o, false);
    SetShown(subCharaNamePanel, false);
    questionOrder.clear();
    QuizManager* q = QuizManager::ins;
    HS_EXPECT(q, kNoQuiz);
    // Hiding the window also makes the next QuizSentence call OpenQuiz, which draws the cleared
    // questionOrder anew.
    SetShown(q->quizChapterThree.mainObj, false);
}
