/*
 * Judges a click on an answer button, writes the explanation for it and hands the verdict to
 * QuizManager::ExplainWindow. The button's own label text is the answer given, or the two dropdown
 * captions for a sentence question. Three checks run one after another: the prologue quiz by
 * question number, chapter two's normal quiz by its counter, and chapter three through its
 * callbacks. ExplainWindow opens the explanation, which makes QuizManager::IsAnswered true and so
 * locks the buttons until Btn_QuizNext closes it.
 */
#include "quiz/btn_quiz_answer.h"

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/expect.h"
#include "game/kana_review.h"
#include "lessons/kana_reading.h"
#include "lessons/prologue.h"
#include "quiz/quiz_manager.h"
#include "story/game_manager.h"


namespace {

constexpr const char* kNoQuiz = "no QuizManager: the answer buttons are built by BuildQuizScene with it";

void SetExplain(QuizManager& q, const std::string& text)
{
    if (q.quiz.explainText) q.quiz.explainText->SetText(text);
}

void ClearExplainPicture(QuizManager& q)
{
    if (q.quiz.explainImage) q.quiz.explainImage->picture.clear();
}

std::string Caption(engine::Dropdown* d)
{
    return d && d->captionText ? d->captionText->Text() : std::string();
}

bool PrologueQuizOn()
{
    HS_EXPECT_OR(Prologue::ins, false, "no Prologue: BuildLessonsScene must run before BuildQuizScene");
    return Prologue::ins->progress == Prologue::Progress::quiz;
}

} // namespace

// Answers are judged by this text, so the label has to stay the button's first child. The key
// hints of QuizManager hang under the label and leave that order alone.
engine::Label* Btn_QuizAnswer::AnswerLabel() const
{
    engine::SceneObject* first = Object().Child(0);
    return first ? first->GetComponent<engine::Label>() : nullptr;
}

void Btn_QuizAnswer::Btn_CheckAnswer()
{
    QuizManager* q = QuizManager::ins;
    HS_EXPECT(q, kNoQuiz);
    // Judged once: a second tap before the next question is shown would count again.
    if (q->IsAnswered()) return;
    // Cleared first because some paths below set no verdict, such as a story question without an
    // entry; the result of an earlier click must not pass for this one.
    isCorrect = false;
    engine::Label* label = AnswerLabel();
    const std::string shown = label ? label->Text() : std::string();
    const std::vector<int32_t>& qc = q->quiz.questionCount;

    // qc[1] is the number of the question on screen, counted from 1: 1 and 2 are reading
    // questions, 3 and 4 story questions.
    if (PrologueQuizOn() && qc.size() > 1) {
        switch (qc[1]) {
        case 1:
        case 2: {
            ClearExplainPicture(*q);
            std::vector<std::string> hira, yomi;
            QuizManager::ReadKanaTables(hira, yomi);
            // One arm of the choice is a temporary, so this is a copy whose life the const
            // reference extends; it does not follow later changes to the entry.
            const std::string& asked = q->quizHiragana.empty() ? std::string() : q->quizHiragana[0].questionMain;
            for (size_t i = 0; i < hira.size() && i < yomi.size(); ++i) {
                if (hira[i] == asked) yomiganaNum = int32_t(i);
                // The last match wins. A button showing 오 gives 49 (を) even when お, index 4, was
                // asked.
                if (yomi[i] == shown) quizID = int32_t(i);
            }
            const std::string reading =
                size_t(yomiganaNum) < yomi.size() ? yomi[size_t(yomiganaNum)] : std::string();
            std::vector<std::string> chosenKana;   // お and を share 오
            for (size_t i = 0; i < hira.size() && i < yomi.size(); ++i)
                if (yomi[i] == shown && hira[i] != " ") chosenKana.push_back(hira[i]);
            SetExplain(*q, KanaQuizExplanation(asked, reading, shown, chosenKana));
            // Compares readings and not indexes: for お the indexes 4 and 49 differ, yet both read
            // 오 and the answer counts as right.
            isCorrect = size_t(quizID) < yomi.size() && yomi[size_t(quizID)] == reading;
            if (!asked.empty() && asked != " ") game::review::Record(asked, isCorrect);
            break;
        }
        case 3:
            if (q->quizStory.size() > 0) {
                // The fixed words describe one particular question, so the order of the story
                // entries matters: another entry in first place would get this explanation.
                const std::string explain =
                    "한자 능력을 알아보는 문제.\n지금은 모르는 게 당연한 것이니 틀려도 안심해주세요.\n정답은 " +
                    q->quizStory[0].answer +
                    "이고, 일본어로는 [타타미]라고 읽습니다. 우리말로는 다다미라고 합니다.\n주인공이 처음 히요리집의 거실로 들어왔을 때 언급된 내용입니다";
                SetExplain(*q, explain);
                // Sets isCorrect and writes the explanation again, with the meaning of a wrong
                // choice added.
                QuizStoryFlow(0, 2, explain);
            }
            break;
        case 4:
            if (q->quizStory.size() > 1) {
                const std::string explain =
                    "정답은 " + q->quizStory[1].answer +
                    "(야사시이)입니다. '상냥하다'라는 뜻입니다.\n이 골목에서 있었던 이야기 기억나시나요?\n주인공이 처음 홈스테이하는 집으로 이동하는 도중에 생긴 에피소드입니다.\n발음이 같은 易しい는 '쉽다'라는 뜻이니 주의하세요!";
                SetExplain(*q, explain);
                QuizStoryFlow(1, 1, explain);
            }
            break;
        default: break;
        }
    }

    if (q->ChapterTwoCondition() == QuizManager::kChapterConditionNormalQuiz && q->chapterTwo.questionAnswerCounter) {
        int32_t& n = *q->chapterTwo.questionAnswerCounter;
        engine::Log::Line("2강 일반 문제");
        ClearExplainPicture(*q);
        const std::vector<std::string>* answers = q->chapterTwo.answer;
        const std::vector<std::string>* explains = q->chapterTwo.explain;
        // Past the last question there is nothing to judge against.
        if (n >= 0 && explains && size_t(n) < explains->size()) SetExplain(*q, (*explains)[size_t(n)]);
        isCorrect = n >= 0 && answers && size_t(n) < answers->size() && (*answers)[size_t(n)] == shown;
        // Moved on at the answer, not at the next button: after the first question n goes from 0
        // to 1, and QuizNext_Support_ChapterTwo opens the question at index 1 as "2 / 4".
        n += 1;
    }

    if (q->ChapterThreeCondition() == QuizManager::kChapterConditionQuiz && q->chapterThree.CheckSentence) {
        isCorrect = q->chapterThree.CheckSentence(Caption(q->quizChapterThree.firstDropdown),
                                                  Caption(q->quizChapterThree.secondDropdown));
        if (q->chapterThree.ExplainText) SetExplain(*q, q->chapterThree.ExplainText());
    }

    q->ExplainWindow(isCorrect);
}

// Judges a story question by exact label text. quizNum picks the entry, backgroundNum the story
// background shown beside the explanation; explainQuiz is taken by value because a wrong choice
// appends to it.
void Btn_QuizAnswer::QuizStoryFlow(int quizNum, int backgroundNum, std::string explainQuiz)
{
    QuizManager* q = QuizManager::ins;
    HS_EXPECT(q, kNoQuiz);
    if (quizNum < 0 || size_t(quizNum) >= q->quizStory.size()) return;
    engine::Label* label = AnswerLabel();
    const QuizManager::QuizStory& story = q->quizStory[size_t(quizNum)];
    isCorrect = label && label->Text() == story.answer;
    // A wrong choice also learns what it picked.
    if (!isCorrect && label)
        for (const auto& [option, meaning] : story.optionMeaning)
            if (option == label->Text()) explainQuiz += "\n" + meaning;
    // Looked up after the verdict is set, since the story engine is needed here just for the
    // picture.
    GameManager* gm = GameManager::ins;
    HS_EXPECT(gm, "no GameManager: BuildStoryScene must run before BuildQuizScene");
    if (q->quiz.explainImage) {
        if (backgroundNum >= 0 && size_t(backgroundNum) < gm->backgroundSprite.size())
            q->quiz.explainImage->picture = gm->backgroundSprite[size_t(backgroundNum)];
        else
            engine::Log::Line("Btn_QuizAnswer: no background picture " + std::to_string(backgroundNum));
    }
    SetExplain(*q, explainQuiz);
}
