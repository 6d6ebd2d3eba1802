/*
 * Runs the quizzes of the three chapters: shows questions, opens the explanation with its verdict,
 * counts and stores right answers, and closes with fireworks. An answer button calls
 * ExplainWindow, then Btn_QuizNext closes the explanation and moves on by the story engine's
 * chapter. Past the last question of chapters one and two, MakeClearParticle celebrates and calls
 * EndQuiz, which goes on to the next story or the title. The steps share quiz.questionCount,
 * quiz.correctCount and `condition`, which tells ExplainWindow the counter to raise. ResetForTitle
 * stops running tasks and puts this state back.
 */
#include "quiz/quiz_manager.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/calendar.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/split.h"
#include "engine/core/time.h"
#include "engine/platform/prefs.h"
#include "engine/platform/input.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "effects/firework_style.h"
#include "game/expect.h"
#include "game/hub.h"
#include "game/kana_review.h"
#include "game/shown.h"
#include "lessons/prologue.h"
#include "quiz/kana_draw.h"
#include "services/achievements.h"
#include "story/game_manager.h"


using game::SelfShown;
using game::SetShown;

namespace {

// Bounds the celebration to 15 launches of half a second, 7.5 seconds, and is also the full
// measure against which the dusk and the firework style are scaled.
constexpr int kMaxFireworks = 15;
// How long the score stands alone on the quiz-complete title before the first firework.
constexpr float kScoreSeconds = 1.2f;
constexpr const char* kNoStory = "no GameManager: BuildStoryScene must run before BuildQuizScene";
// World units of the firework spread, in canvas pixels (the camera shows 19.2 x 10.8 units).
constexpr float kPixelsPerUnit = 100.0f;
// The digit a key player answers a choice with, small at the button's left end.
constexpr const char* kKeyHintName = "KeyHint";
constexpr int kKeyHintSize = 30;
constexpr float kKeyHintInset = 44;
// One launch every half second.
constexpr float kLaunchSeconds = 0.5f;
// How dark the scene behind a full score's fireworks gets, and how fast.
constexpr float kDuskAlpha = 0.45f;
constexpr float kDuskSeconds = 0.8f;

void SetText(engine::Label* label, const std::string& text)
{
    if (label) label->SetText(text);
}

void PlaySe(const engine::Component& from, game::Effect e) { game::Hub::Of(from.GetScene()).playEffect(e); }

void TitleReset(const engine::Component& from) { game::Hub::Of(from.GetScene()).backToTitle(); }

// An empty string counts as blank too, as nothing but spaces is found in it.
bool IsBlank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

void StoryReacts(bool correct)
{
    GameManager* gm = GameManager::ins;
    HS_EXPECT(gm, kNoStory);
    gm->ReactToAnswer(correct);
}

} // namespace

void QuizManager::Awake()
{
    if (!engine::RegisterInstance(ins, this)) return;
    SetShown(quiz.quizCompleteTitle_Obj, false);
}

void QuizManager::OnDestroy() { engine::UnregisterInstance(ins, this); }

void QuizManager::Update()
{
    // ExplainWindow needs `condition` to pick a counter, and the question window stays shown under
    // the explanation, so the value lasts from question to question. It falls to none once the
    // windows are hidden, as MakeClearParticle does.
    if (!SelfShown(quiz.normalQuiz_Obj) && !SelfShown(quiz.crosswordQuiz_Obj) &&
        ChapterThreeCondition() != kChapterConditionQuiz)
        condition = Condition::none;
    SetShown(chapterTwoSkipBtn, ChapterTwoCondition() == kChapterConditionNormalQuiz);
    AnswerByDigit();
}

std::vector<engine::SceneObject*> QuizManager::DigitChoices() const
{
    // The choices in reading order: the window's four labels, or the crossword's three buttons.
    std::vector<engine::SceneObject*> choices;
    if (SelfShown(quiz.normalQuiz_Obj)) {
        // A missing label still takes a place as null, so the choices after it keep their own
        // digits.
        for (engine::Label* l : quiz.answerText) choices.push_back(l ? l->Object().Parent() : nullptr);
    } else if (SelfShown(quiz.crosswordQuiz_Obj) && wordPuzzle.btnAnswer) {
        choices = *wordPuzzle.btnAnswer;
    }
    // AnswerByDigit indexes its four digit keys with the position in this list; a fifth choice
    // would read past them.
    if (choices.size() > 4) choices.resize(4);
    return choices;
}

void QuizManager::ShowKeyHints(const std::vector<engine::SceneObject*>& choices)
{
    // Made at the first key, so a touch player's buttons stay as they were built.
    const bool keys = GetScene().System<engine::EventSystem>().KeysUsed();
    if (!keys) return;
    for (size_t i = 0; i < choices.size(); ++i) {
        engine::SceneObject* caption = choices[i] ? choices[i]->Child(0) : nullptr;
        // This runs each frame, so the search by name is what keeps a caption from getting a
        // second hint.
        if (!caption || caption->FindPath(kKeyHintName)) continue;
        engine::SceneObject* hint = GetScene().CreateObject(kKeyHintName, caption);
        // A small digit at the button's left end, in the caption's colour a little faded: it
        // rides down with the caption when the button is pressed.
        auto* label = hint->AddComponent<engine::Label>();
        label->SetText(std::to_string(i + 1));
        label->fontSize = kKeyHintSize;
        label->bold = true;
        label->wrap = false;
        // The hint lies on the button, so it must not catch the tap meant for the button below.
        label->raycastTarget = false;
        label->alignment = engine::TextAnchor::MiddleCenter;
        if (auto* text = caption->GetComponent<engine::Label>()) label->color = text->color.WithAlpha(0.7f);
        engine::RectTransform& t = hint->Transform();
        t.anchorMin = {0, 0.5f};
        t.anchorMax = {0, 0.5f};
        t.pivot = {0.5f, 0.5f};
        // The box is 45 wide and centred 44 from the caption's left edge, so it spans 21.5 to
        // 66.5.
        t.sizeDelta = {kKeyHintSize * 1.5f, kKeyHintSize * 1.5f};
        t.anchoredPosition = {kKeyHintInset, 0};
    }
}

void QuizManager::AnswerByDigit()
{
    static constexpr engine::Key kDigits[] = {engine::Key::Digit1, engine::Key::Digit2, engine::Key::Digit3,
                                              engine::Key::Digit4};
    // The hints are brought up to date before the answered check, so they also appear when the
    // first key is pressed while an explanation is open.
    const std::vector<engine::SceneObject*> choices = DigitChoices();
    ShowKeyHints(choices);
    if (IsAnswered()) return;
    for (size_t i = 0; i < choices.size(); ++i) {
        if (!engine::Input::FreeKey(kDigits[i]) || !choices[i]) continue;
        // Btn_QuizNext hides the crossword's buttons one by one, apart from their window, so each
        // choice is checked for being active and not just the window.
        if (auto* b = choices[i]->GetComponent<engine::Button>(); b && choices[i]->ActiveInHierarchy())
            GetScene().System<engine::EventSystem>().PressByKey(*b, kDigits[i]);
    }
}

int32_t QuizManager::ChapterTwoCondition() const
{
    return chapterTwo.condition ? chapterTwo.condition() : 0;
}

int32_t QuizManager::ChapterThreeCondition() const
{
    return chapterThree.condition ? chapterThree.condition() : 0;
}

// There is no answered flag: the open window is the state. ExplainWindow sets it by showing the
// explanation, and Btn_QuizNext clears it by hiding it. The quiz-complete title counts as well, so
// no answer is taken during the celebration.
bool QuizManager::IsAnswered() const
{
    return SelfShown(quiz.explain_Obj) || SelfShown(quiz.quizCompleteTitle_Obj);
}

bool QuizManager::QuizOnScreen() const
{
    using game::OnScreen;
    return OnScreen(quiz.normalQuiz_Obj) || OnScreen(quiz.explain_Obj) || OnScreen(quiz.crosswordQuiz_Obj) ||
           OnScreen(quizChapterThree.mainObj) || OnScreen(quiz.quizCompleteTitle_Obj);
}

// The number is joined straight onto mainTitle, which must bring its own space: "제2장 문제 " with 1
// and 4 gives "제2장 문제 1 / 4". Answers beyond the number of labels are dropped.
void QuizManager::OpenNormalQuiz(std::string mainTitle, int currentQuestionCount, int totalQuestionCount,
                                 std::string question, std::vector<std::string> answer)
{
    SetShown(quiz.normalQuiz_Obj, true);
    // The window is shared with chapter one's reading questions, whose large kana would otherwise
    // stay over this question.
    SetShown(askedKanaText ? &askedKanaText->Object() : nullptr, false);
    SetText(quiz.titleText, mainTitle + std::to_string(currentQuestionCount) + " / " +
                                std::to_string(totalQuestionCount));
    for (size_t i = 0; i < answer.size() && i < quiz.answerText.size(); ++i) SetText(quiz.answerText[i], answer[i]);
    SetText(quiz.questionText, question);
}

void QuizManager::Btn_QuizNext()
{
    // Also reopens the quiz for answers, as IsAnswered looks at this window.
    SetShown(quiz.explain_Obj, false);
    if (wordPuzzle.btnAnswer)
        for (engine::SceneObject* b : *wordPuzzle.btnAnswer) SetShown(b, false);
    GameManager* gm = GameManager::ins;
    HS_EXPECT(gm, kNoStory);
    switch (gm->chapter) {
    case GameManager::Chapter::one: QuizNext_Support_ChapterOne(); break;
    case GameManager::Chapter::two: QuizNext_Support_ChapterTwo(); break;
    case GameManager::Chapter::three: SentenceNext(); break;
    case GameManager::Chapter::zero:
        // A replayed crossword or sentence quiz runs at chapter zero and moves on as in its chapter.
        if (gm->progress == GameManager::Progress::quizReplay && ChapterTwoCondition() == kChapterConditionQuiz)
            QuizNext_Support_ChapterTwo();
        else if (gm->progress == GameManager::Progress::quizReplay && ChapterThreeCondition() == kChapterConditionQuiz)
            SentenceNext();
        break;
    default: break;
    }
}

// Slot 0 of questionCount is the total and slot 1 the question on screen. With four questions the
// steps are 2 (reading), 3 (first story entry) and 4 (second story entry); the press after that
// finds both slots equal and ends the quiz.
void QuizManager::QuizNext_Support_ChapterOne()
{
    GameManager* gm = GameManager::ins;
    HS_EXPECT(gm, kNoStory);
    if (gm->chapter != GameManager::Chapter::one && gm->progress != GameManager::Progress::quizReplay) return;
    std::vector<int32_t>& qc = quiz.questionCount;
    if (qc.size() < 2) return;
    if (qc[1] < qc[0]) {
        qc[1] += 1;
        switch (qc[1]) {
        case 1:
        case 2: Quiz_RandomScript(true, false, 1); break;
        case 3: Quiz_RandomScript(false, true, 0); break;
        case 4: Quiz_RandomScript(false, true, 1); break;
        default: break;
        }
    } else if (qc[1] == qc[0]) {
        const int32_t count = quiz.correctCount.empty() ? 0 : quiz.correctCount[0];
        // Must come before the celebration starts: MakeClearParticle looks at the score text to
        // decide whether to hold back the first firework.
        ShowScore(count, qc[0]);
        StartTask(MakeClearParticle(count, 4));
        // Right answers were stored as they came, but a run without one has written nothing yet;
        // this puts its 0 in place of an older result.
        engine::Prefs::SetInt(gm->saveQuizCorrectCount[0], count);
        ReportChapterEnd(AchievementMoment::ChapterOneQuizEnd, gm->progress == GameManager::Progress::quizReplay);
    }
}

void QuizManager::QuizNext_Support_ChapterTwo()
{
    if (wordPuzzle.btnAnswer && !wordPuzzle.btnAnswer->empty() && SelfShown(wordPuzzle.btnAnswer->front()))
        for (engine::SceneObject* b : *wordPuzzle.btnAnswer) SetShown(b, false);
    GameManager* gm = GameManager::ins;
    HS_EXPECT(gm, kNoStory);
    if (gm->chapter != GameManager::Chapter::two && gm->progress != GameManager::Progress::quizReplay) return;

    const int32_t c2 = ChapterTwoCondition();
    if (c2 == kChapterConditionNormalQuiz) {
        // Btn_CheckAnswer has already raised the counter, so n is the zero-based index of the
        // question to open now.
        const int32_t n = chapterTwo.questionAnswerCounter ? *chapterTwo.questionAnswerCounter : 0;
        engine::Log::Line(std::to_string(n));
        // Set before the end is reported and the celebration starts, so both see a replay:
        // MakeClearParticle then shows the start prompt instead of closing with the story's fade.
        gm->progress = GameManager::Progress::quizReplay;
        if (!gm->scriptText.empty()) SetText(gm->scriptText[0], "");
        const std::vector<std::string>* mq = chapterTwo.MainQuestion;
        const std::vector<std::string>* qs = chapterTwo.question;
        const bool valid = mq && qs && n >= 0 && size_t(n) < mq->size() && size_t(n) < qs->size();
        // The options come as one string cut at the commas, so an option cannot hold a comma
        // itself.
        if (valid && n < 4) OpenNormalQuiz("제2장 문제 ", n + 1, 4, (*mq)[size_t(n)], engine::Split((*qs)[size_t(n)], ','));
        if (!valid) {
            // This quiz keeps no count of right answers, so it gets a fixed 1 x 4 = 4 fireworks.
            StartTask(MakeClearParticle(1, 4));
            ReportChapterEnd(AchievementMoment::ChapterTwoNormalQuizEnd,
                             gm->progress == GameManager::Progress::quizReplay);
        }
    } else if (c2 == kChapterConditionQuiz) {
        if (gm->scriptText.size() > 1) SetText(gm->scriptText[1], "");
        std::vector<int32_t>& qc = quiz.questionCount;
        // Slots 2 and 3 are the crossword's pair. While they differ nothing happens here and the
        // crossword stays open for its next word; Btn_SkipCrossword makes them equal to reach this
        // end.
        if (condition == Condition::crossword && qc.size() > 3 && qc[2] == qc[3]) {
            const int32_t count = quiz.correctCount.size() > 1 ? quiz.correctCount[1] : 0;
            StartTask(MakeClearParticle(count, 4));
            engine::Prefs::SetInt(gm->saveQuizCorrectCount[1], count);
            ReportChapterEnd(AchievementMoment::ChapterTwoCrosswordEnd,
                             gm->progress == GameManager::Progress::quizReplay);
        }
    }
}

void QuizManager::SentenceNext()
{
    // Counted before the step, so the question it builds shows its own number and the step
    // after the last question closes the quiz without building another.
    if (quiz.questionCount.size() > 5) quiz.questionCount[5] += 1;
    QuizNext_Supprot_ChapterThree();
}

void QuizManager::QuizNext_Supprot_ChapterThree()
{
    GameManager* gm = GameManager::ins;
    HS_EXPECT(gm, kNoStory);
    const bool replay = gm->progress == GameManager::Progress::quizReplay;
    if (gm->chapter != GameManager::Chapter::three && !replay) return;
    // Raised here and lowered again in ResetForTitle, so it holds through the rest of the replay.
    if (replay) quiz.isReplay = true;
    if (ChapterThreeCondition() == kChapterConditionQuiz && chapterThree.QuizSentence) chapterThree.QuizSentence();
}

void QuizManager::ShowScore(int correct, int total)
{
    // The total comes first, as Korean has it: 3 right of 4 reads "4문제 중 3문제 정답".
    SetText(scoreText, std::to_string(total) + "문제 중 " + std::to_string(correct) + "문제 정답");
}

// Counts a right answer, sets the verdict picture, plays the sound, lets the story react and opens
// the explanation. Reading and story questions share counter 0, so two right readings and one
// right story answer make 3; the crossword has counter 1 and the sentence quiz 2.
void QuizManager::ExplainWindow(bool correct)
{
    if (correct) {
        switch (condition) {
        case Condition::hiragana: ExplainWindow_Support_CorrectQuestion(0); break;
        case Condition::story:
            // Chapter two's normal quiz also runs under story; counting it here would overwrite
            // chapter one's stored result, and the normal quiz keeps no result of its own.
            if (ChapterTwoCondition() != kChapterConditionNormalQuiz) ExplainWindow_Support_CorrectQuestion(0);
            break;
        case Condition::crossword: ExplainWindow_Support_CorrectQuestion(1); break;
        case Condition::sentence: ExplainWindow_Support_CorrectQuestion(2); break;
        default: break;
        }
    }
    if (quiz.explain_Obj) {
        // Found by position: the verdict picture has to stay the fourth child of the explanation
        // window.
        engine::SceneObject* pictureObj = quiz.explain_Obj->Child(3);
        engine::Image* picture = pictureObj ? pictureObj->GetComponent<engine::Image>() : nullptr;
        // resultSprites holds the picture for wrong at 0 and for right at 1.
        const size_t which = correct ? 1 : 0;
        if (picture && which < quiz.resultSprites.size()) picture->picture = quiz.resultSprites[which];
    }
    PlaySe(*this, correct ? game::Effect::right : game::Effect::wrong);
    StoryReacts(correct);
    SetShown(quiz.explain_Obj, true);
}

void QuizManager::ExplainWindow_Support_CorrectQuestion(int savePos)
{
    if (savePos < 0 || size_t(savePos) >= quiz.correctCount.size()) return;
    // The running count is stored at each right answer, so a quiz left halfway keeps what was
    // reached. It is the latest run's count and not a best: after an earlier 4, the first right
    // answer of a new run stores 1.
    quiz.correctCount[size_t(savePos)] += 1;
    GameManager* gm = GameManager::ins;
    HS_EXPECT(gm, kNoStory);
    if (size_t(savePos) < gm->saveQuizCorrectCount.size())
        engine::Prefs::SetInt(gm->saveQuizCorrectCount[size_t(savePos)], quiz.correctCount[size_t(savePos)]);
}

void QuizManager::EndQuiz()
{
    SetText(scoreText, "");   // the next celebration brings its own
    SetShown(quiz.quizCompleteTitle_Obj, false);
    GameManager* gm = GameManager::ins;
    HS_EXPECT(gm, kNoStory);
    // Chapter zero goes back to the title just for a replay, chapter one in each case. Chapters
    // two and three first look for a pending episode with a callback to start it.
    switch (gm->chapter) {
    case GameManager::Chapter::zero:
        if (gm->progress == GameManager::Progress::quizReplay) TitleReset(*this);
        break;
    case GameManager::Chapter::one: TitleReset(*this); break;
    case GameManager::Chapter::two:
        if (quiz.hasNextEpisode && chapterTwo.SecondStory) {
            // Lowered before the call, so the callback finds no episode pending and may set the
            // flag anew.
            quiz.hasNextEpisode = false;
            chapterTwo.SecondStory();
        } else {
            TitleReset(*this);
        }
        break;
    case GameManager::Chapter::three:
        if (quiz.hasNextEpisode && chapterThree.Btn_SkipQuizSentence) {
            quiz.hasNextEpisode = false;
            chapterThree.Btn_SkipQuizSentence();
        } else {
            TitleReset(*this);
        }
        break;
    default: break;
    }
}

void QuizManager::Btn_SkipCrossword()
{
    GameManager* gm = GameManager::ins;
    HS_EXPECT(gm, kNoStory);
    // A replay left early earns nothing: no celebration, no stored score, no achievement.
    if (gm->progress == GameManager::Progress::quizReplay && condition == Condition::crossword) {
        TitleReset(*this);
        return;
    }
    // Makes the two crossword slots equal, so the next step takes the quiz as finished and runs
    // the ordinary end with its celebration and stored count.
    if (quiz.questionCount.size() > 3) quiz.questionCount[3] = quiz.questionCount[2];
    Btn_QuizNext();
}

void QuizManager::Btn_SkipChapterTwoNormalQuiz() { TitleReset(*this); }

int QuizManager::FireworkCount(int fireCount, int fireRate)
{
    // Widened before multiplying, so large inputs cannot overflow int ahead of the clamp. 3 right
    // at 4 each give 12; 4 right give 16, cut to 15; a negative product gives 0.
    const long long n = (long long)fireCount * fireRate;
    return int(std::clamp(n, 0LL, (long long)kMaxFireworks));
}

// The celebration, spread over many frames: swap the windows for the title, launch the fireworks
// on a steady beat, lead out by replay or story, then call EndQuiz. The waits let other code run
// in between, so ResetForTitle has to stop this task before it clears the screen.
engine::Task QuizManager::MakeClearParticle(int fireCount, int fireRate)
{
    QuizManager* q = ins ? ins : this;
    GameManager* gm = GameManager::ins;
    HS_EXPECT_CO(gm, kNoStory);

    SetShown(q->quiz.normalQuiz_Obj, false);
    // With this title shown IsAnswered is true, so digit keys choose nothing while the fireworks
    // run.
    SetShown(q->quiz.quizCompleteTitle_Obj, true);
    SetShown(q->quiz.crosswordQuiz_Obj, false);
    if (q->wordPuzzle.btnAnswerPanel) SetShown(*q->wordPuzzle.btnAnswerPanel, false);
    PlaySe(*q, game::Effect::quizComplete);
    game::Hub::Of(q->GetScene()).playMusic(game::Music::quizClear);

    if (gm->progress == GameManager::Progress::quizReplay || gm->progress == GameManager::Progress::play) {
        game::Hub::Of(q->GetScene()).hideChapterSelect();
        // Hiyori's words (Hibiki never says です), with readings over the kanji.
        gm->ShowLine("お[疲:つか]れ[様:さま]です。いい[点:てん]とれましたか？\n(고생하셨어요. 좋은 점수 받으셨나요?)",
                     "히요리", "ひより");
    } else if (gm->chapter == GameManager::Chapter::two && gm->textPanelObj.size() > 1) {
        SetShown(gm->textPanelObj[1], false);
    }

    const int count = FireworkCount(fireCount, fireRate);
    // A score on the title is read first: the fireworks wait a moment for it.
    const bool score = q->scoreText && !q->scoreText->Text().empty();
    // With no right answer there are no fireworks and no dusk, just two seconds with the title.
    if (fireCount == 0) {
        co_await engine::WaitSeconds(2.0f);
    } else {
        if (score) co_await engine::WaitSeconds(kScoreSeconds);
        if (q->duskGroup) {
            SetShown(&q->duskGroup->Object(), true);
            q->duskGroup->alpha = 0;
            // The dusk deepens with the result: 12 fireworks give 0.45 x 12 / 15 = 0.36, and the
            // full 15 give 0.45.
            engine::FadeTo(q->duskGroup, kDuskAlpha * float(count) / float(kMaxFireworks), kDuskSeconds);
        }
        for (int i = 0; i < count; ++i) {
            // ResetForTitle sweeps up the children of fireworkLayer, so that is the parent to
            // prefer; this object is the fallback.
            engine::SceneObject* parent = q->fireworkLayer ? q->fireworkLayer : &q->Object();
            float rise = 0;
            const double launched = engine::Time::Now();
            if (q->fireworkYellowParticle) {
                engine::SceneObject* f = q->GetScene().Instantiate(*q->fireworkYellowParticle, parent,
                                                                    "fireworkYellowParticle");
                float x, y;
                // Even launches go to the upper right quarter and odd ones to the lower left, so
                // the bursts swap sides.
                if (i % 2 == 0) {
                    x = engine::Random::Range(0.0f, 9.0f);
                    y = engine::Random::Range(0.0f, 5.0f);
                } else {
                    x = engine::Random::Range(-9.0f, 0.0f);
                    y = engine::Random::Range(-5.0f, 0.0f);
                }
                // World y points up, the canvas's down.
                const engine::Vec2 centre = q->Object().Transform().WorldPosition();
                if (f) {
                    // For x = 4.5 and y = 2 the burst lies 450 pixels right of the centre and 200
                    // above it, hence the minus on y.
                    f->Transform().SetWorldPosition({centre.x + x * kPixelsPerUnit, centre.y - y * kPixelsPerUnit});
                    // Capped at one beat, so a slow shell cannot push back the next launch. A rise
                    // of 0.3 seconds leaves about 0.2 to wait after the bang.
                    rise = std::min(StyleFirework(*f, i, float(count) / float(kMaxFireworks)), kLaunchSeconds);
                }
            }
            // The bang goes with the burst, after its shell has risen; the launches keep their beat.
            if (rise > 0) co_await engine::WaitSeconds(rise);
            PlaySe(*q, game::Effect::firework);
            // (A hair under the rest, so float rounding cannot push the next launch a frame late.)
            const double rest = launched + kLaunchSeconds - engine::Time::Now() - 1e-4;
            if (rest > 0) co_await engine::WaitSeconds(float(rest));
        }
    }

    // Read again after the waits, as the progress may have changed since the celebration began.
    if (gm->progress == GameManager::Progress::quizReplay) {
        game::Hub::Of(q->GetScene()).showStartPrompt();
        // Back on the title: the day comes back as the last sparks fall.
        if (q->duskGroup && q->duskGroup->Object().ActiveSelf()) engine::FadeTo(q->duskGroup, 0, kDuskSeconds * 2);
    } else {
        for (size_t i = 0; i < gm->textPanelObj.size() && i < 2; ++i) SetShown(gm->textPanelObj[i], false);
        if (engine::SceneObject* overlay = gm->fadeout.withoutScript) {
            SetShown(overlay, true);
            if (auto* anim = overlay->GetComponent<engine::Animator>()) anim->SetBool("isFadeOutClose", true);
        }
    }
    // Longer than the dusk's fade out of 1.6 seconds, so on a replay the fade is over when
    // HideDusk runs. The dusk goes before EndQuiz, which may start the next story at once.
    co_await engine::WaitSeconds(2.0f);
    q->HideDusk();
    q->EndQuiz();
}

void QuizManager::ResetForTitle()
{
    SetText(scoreText, "");
    condition = Condition::none;
    quiz.isReplay = false;
    SetShown(quiz.normalQuiz_Obj, false);
    SetShown(quiz.explain_Obj, false);
    SetShown(quiz.quizCompleteTitle_Obj, false);
    SetShown(quiz.crosswordQuiz_Obj, false);
    SetShown(quizChapterThree.mainObj, false);
    // The odd slots hold the current question numbers and go back to 1; the even slots hold the
    // totals and are kept.
    for (size_t i = 1; i < quiz.questionCount.size(); i += 2) quiz.questionCount[i] = 1;
    std::fill(quiz.correctCount.begin(), quiz.correctCount.end(), 0);
    storyAnswerCount = 0;
    // A celebration still running (on this component or a chapter's) must not reach EndQuiz.
    StopAllTasks();
    EndMemberTasks();
    // Comes after the tasks are stopped, or a running celebration could launch another firework
    // into the emptied layer.
    if (fireworkLayer)
        for (const auto& child : fireworkLayer->Children()) GetScene().Destroy(child.get());
    // The stopped task would have removed the dusk at its end, so it is done here.
    HideDusk();
}

void QuizManager::HideDusk()
{
    if (!duskGroup) return;
    // A fade still running would go on writing alpha after it is set to 0 below.
    GetScene().System<engine::Tweens>().Kill(&duskGroup->Object());
    duskGroup->alpha = 0;
    SetShown(&duskGroup->Object(), false);
}

void QuizManager::SetKanaButtons(bool interactable)
{
    for (engine::SceneObject* o : quiz.alphabetBtn)
        if (auto* b = o ? o->GetComponent<engine::Button>() : nullptr) b->interactable = interactable;
}

void QuizManager::OpenChapterOneQuiz()
{
    if (quiz.questionCount.size() >= 2) {
        // Four questions, starting at the first. The 1 also tells ChapterOneQuestionMake that a
        // new attempt begins.
        quiz.questionCount[0] = 4;
        quiz.questionCount[1] = 1;
    }
    Quiz_RandomScript(true, false, 0);
}

bool QuizManager::ReadKanaTables(std::vector<std::string>& hiragana, std::vector<std::string>& yomigana)
{
    // Emptied before the check, so a failed read leaves two empty tables; Btn_CheckAnswer ignores
    // the result and relies on that. On success both tables share one index.
    hiragana.clear();
    yomigana.clear();
    HS_EXPECT_OR(Prologue::ins, false, "no Prologue: BuildLessonsScene (the kana tables) must run before BuildQuizScene");
    for (const auto& k : Prologue::ins->aiueo.hiragana_Char) hiragana.push_back(std::string(k));
    for (const auto& k : Prologue::ins->aiueo.yomigana_Char) yomigana.push_back(std::string(k));
    return true;
}

// Deals the four answers to the labels, then builds the question. questionInt[i] is the label that
// gets answer i: with {2, 0, 3, 1} the asked kana's reading, answer 3, lands on label 1. Story
// questions mix their options themselves.
void QuizManager::Quiz_RandomScript(bool hiraganaQuestion, bool normalQuestion, int questionArrayNum)
{
    SetShown(quiz.normalQuiz_Obj, true);
    const int labels = int(quiz.answerText.size());
    // The draw below repeats until it finds an unused label; with fewer than four labels it would
    // run forever.
    if (labels < 4 || quiz.questionInt.size() < 4) {
        engine::Log::Line("QuizManager: the quiz window needs four answer labels");
        return;
    }
    for (size_t i = 0; i < 4; ++i) {
        int32_t r;
        do {
            r = engine::Random::Range(0, labels);
        } while (std::find(quiz.questionInt.begin(), quiz.questionInt.begin() + long(i), r) !=
                 quiz.questionInt.begin() + long(i));
        quiz.questionInt[i] = r;
    }
    ChapterOneQuestionMake(hiraganaQuestion, normalQuestion, questionArrayNum);
}

// Exactly one of the two flags must be set; with both or neither nothing is built.
// questionArrayNum picks the story entry and plays no part in a reading question.
void QuizManager::ChapterOneQuestionMake(bool hiraganaQuestion, bool normalQuestion, int questionArrayNum)
{
    std::vector<int32_t>& qc = quiz.questionCount;
    if (hiraganaQuestion && !normalQuestion) {
        if (quizHiragana.empty() || qc.size() < 2) {
            engine::Log::Line("QuizManager: no reading question entry (quizHiragana[0])");
            return;
        }
        std::vector<std::string> hira, yomi;
        if (!ReadKanaTables(hira, yomi) || hira.empty()) {
            engine::Log::Line("QuizManager: no kana tables to draw a reading question from");
            return;
        }
        // A count still at 0 is taken as the first question, so the title reads 1 and the
        // new-attempt test below holds.
        if (qc[1] == 0) qc[1] = 1;
        SetText(quiz.titleText, "제 1 강 [ 글자 발음 맞추기 ] " + std::to_string(qc[1]) + " / " + std::to_string(qc[0]));
        condition = Condition::hiragana;

        // Four different kana with four different readings, none blank: two labels never show
        // the same reading, and the right one is never empty.
        QuizHiragana& entry = quizHiragana[0];
        if (entry.answerNumArray.size() < 4) entry.answerNumArray.resize(4, 0);
        // The kind of draw is settled once per attempt. Btn_CheckAnswer records the first answer,
        // so asking again at question 2 would switch a new learner to the review draw halfway.
        if (qc[1] == 1) {
            askedThisAttempt.clear();
            reviewDraw = game::review::AnySeen(hira);
        }
        std::vector<int> review;
        if (reviewDraw) {
            std::vector<game::KanaRecord> records;
            // Blank places get an empty record, so records keeps the same index as the kana
            // tables.
            for (const std::string& k : hira) records.push_back(IsBlank(k) ? game::KanaRecord{} : game::review::Load(k));
            review = ReviewDraw({hira, yomi, records}, engine::Calendar::Today(), askedThisAttempt);
        }
        for (size_t i = 0; i < review.size() && i < 4; ++i) {
            entry.answerNumArray[i] = review[i];
            // Overwritten on each pass, so the fourth kana remains as the one asked; the plain
            // draw below works the same way.
            answerTemp = hira[size_t(review[i])];
            quiz.answerInt = review[i];
        }
        std::vector<std::string> used;
        for (size_t i = 0; i < 4 && review.size() < 4; ++i) {
            std::vector<int32_t> open;
            // The list is rebuilt for each pick and filtered by reading: once お is taken, を drops
            // out with it, as both read 오. ゐ and ゑ have blank readings and are left out.
            for (size_t c = 0; c < hira.size() && c < yomi.size(); ++c)
                if (!IsBlank(hira[c]) && !IsBlank(yomi[c]) && std::find(used.begin(), used.end(), yomi[c]) == used.end())
                    open.push_back(int32_t(c));
            if (open.empty()) {
                engine::Log::Line("QuizManager: the kana tables hold fewer than four readings");
                return;
            }
            const int32_t c = open[size_t(engine::Random::Range(0, int(open.size())))];
            used.push_back(yomi[size_t(c)]);
            entry.answerNumArray[i] = c;
            answerTemp = hira[size_t(c)];
            quiz.answerInt = c;
        }
        // Kept as the bare kana, since Btn_CheckAnswer looks it up in the table; the brackets are
        // added just for the label.
        entry.questionMain = answerTemp;
        askedThisAttempt.push_back(quiz.answerInt);
        // The kana is drawn large in its own label, not at the size of the question's words.
        SetText(quiz.questionText, entry.questionFront + entry.questionFinish);
        SetText(askedKanaText, "「" + entry.questionMain + "」");
        SetShown(askedKanaText ? &askedKanaText->Object() : nullptr, true);
        for (size_t i = 0; i < 4; ++i)
            SetText(quiz.answerText[size_t(quiz.questionInt[i])], yomi[size_t(entry.answerNumArray[i])]);
    } else if (!hiraganaQuestion && normalQuestion) {
        if (questionArrayNum < 0 || size_t(questionArrayNum) >= quizStory.size() || qc.size() < 2) {
            engine::Log::Line("QuizManager: no story question " + std::to_string(questionArrayNum));
            return;
        }
        const QuizStory& story = quizStory[size_t(questionArrayNum)];
        SetText(quiz.titleText, "제 1 강 [ 스토리 이해 문제 ] " + std::to_string(qc[1]) + " / " + std::to_string(qc[0]));
        condition = Condition::story;
        SetText(quiz.questionText, story.questionFront + "  " + story.questionFinish);
        SetShown(askedKanaText ? &askedKanaText->Object() : nullptr, false);
        // A copy, because the loop removes each option it places and the entry must stay whole for
        // the next attempt.
        std::vector<std::string> options = story.question;
        // Fills the labels in order with options drawn at random: from A, B, C, D a draw of 2 puts
        // C on the first label and leaves A, B, D. It stops when either the options or the labels
        // run out.
        while (!options.empty() && size_t(storyAnswerCount) < quiz.answerText.size()) {
            const int r = engine::Random::Range(0, int(options.size()));
            SetText(quiz.answerText[size_t(storyAnswerCount)], options[size_t(r)]);
            options.erase(options.begin() + r);
            storyAnswerCount += 1;
        }
        // The counter is a member, so it goes back to 0 for the next question to start at the
        // first label.
        storyAnswerCount = 0;
    }
}
