/*
 * Builds the chapter's objects and stores pointers to them in the ChapterThree component and in
 * the quiz manager's chapter-three fields. The explanation panel hangs under the chapter's own
 * root, while the quiz window hangs under the quiz manager's object so that it layers with the
 * other quiz windows. Panel, pieces and window start inactive, and ChapterThree shows them when
 * the story or quiz calls for them. The component is created first because the builders write into
 * it, and the quiz and story objects must already be in the scene.
 */
#include "chapter3/chapter_three_scene.h"

#include <string>

#include "chapter3/chapter_three.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_builder.h"
#include "quiz/btn_quiz_answer.h"
#include "quiz/quiz_manager.h"
#include "story/game_manager.h"
#include "game/expect.h"
#include "game/palette.h"

using namespace engine;
using namespace game::palette;

namespace {

// The explanation panel stands right of Hiyori at stage point 0, above the side text panel.
constexpr float kPanelX = 470, kPanelY = 14, kPanelW = 1420, kPanelH = 690;
// The sentence quiz takes the quiz windows' place.
// Shorter than the quiz windows so the side panel's name plate stays clear of it.
constexpr float kWindowX = 400, kWindowY = 36, kWindowW = 1460, kWindowH = 660;

const ButtonSkin kRoseSkin{"ui/button.svg", "ui/button_pressed.svg", "ui/button_disabled.svg"};

// A word on the diagram: a paper chip with the Japanese word and its Korean meaning.
void AddChip(SceneObject* parent, const char* name, const char* jpn, const char* kor, float cx, float cy,
             Color edge)
{
    SceneObject* chip = parent->AddChild(name);
    // cx and cy are the chip's centre, and 110 and 34 are half its size: a chip at 372, 256 has
    // its corner at 262, 222.
    chip->Transform().TopLeft(cx - 110, cy - 34, 220, 68);
    Image* back = AddSliced(chip, "ui/cell_kana.svg", 24);
    back->color = edge;
    // Decoration only: pictures with raycastTarget off don't take presses from what lies beneath
    // them.
    back->raycastTarget = false;
    Label* word = AddLabel(chip, "Word", std::string(jpn) + "  <color=#8A7F8E>" + kor + "</color>", 38, kInk);
    word->wrap = false;
    word->Object().Transform().Stretch(0, 0, 0, 6);
}

// First set: the diagram with the four words where they apply, and who stands where.
void BuildFirstSet(SceneObject* panel, ChapterThree* c3)
{
    SceneObject* diagram = panel->AddChild("PlaceDiagram");
    diagram->Transform().TopLeft(60, 100, 1300, 490);
    SceneObject* art = diagram->AddChild("Art");
    // The picture fills the upper 440 of the diagram's 490, and the two name captions go in the
    // strip below it, from 440 to 486.
    art->Transform().TopLeft(0, 0, 1300, 440);
    AddImage(art, "lesson/place_diagram.svg")->raycastTarget = false;
    // Positions follow the picture: the book by the player, the chair by Hiyori, the bed far off.
    AddChip(diagram, "Koko", "ここ", "여기", 372, 256, Color::Hex(0xF9D3DC));
    AddChip(diagram, "Soko", "そこ", "거기", 800, 218, Color::Hex(0xCFEAF6));
    AddChip(diagram, "Asoko", "あそこ", "저기", 1130, 226, Color::Hex(0xD6EBCB));
    // どこ belongs to no spot in the picture, so it is a plain label in the corner instead of a
    // chip.
    Label* doko = AddLabel(diagram, "Doko", "どこ？ <color=#8A7F8E>어디</color>", 38, kInk);
    doko->wrap = false;
    doko->Object().Transform().TopLeft(20, 24, 250, 90);
    Label* me = AddLabel(diagram, "Me", "나", 34, kRose);
    me->bold = true;
    me->Object().Transform().TopLeft(78, 440, 200, 46);
    Label* hiyori = AddLabel(diagram, "Hiyori", "히요리", 34, Color::Hex(0x4F8FB0));
    hiyori->bold = true;
    hiyori->Object().Transform().TopLeft(534, 440, 200, 46);
    // Hidden separately from the panel. ShowExplain has to switch on both the panel and this piece
    // before the diagram can be seen.
    diagram->SetActive(false);
    c3->sentenceExplain.firstExplainObj.push_back(diagram);
}

// Second set: the quiz's nouns, each with its picture, reading and Korean meaning.
void BuildSecondSet(SceneObject* panel, ChapterThree* c3)
{
    struct Noun { const char* name; const char* picture; const char* word; const char* reading; const char* kor; };
    // Repeats the component's noun lists by hand, so keep the two in step. Words written in kana
    // have an empty reading; their label is still made, so the cards share one layout.
    const Noun nouns[] = {{"Hon", "lesson/noun_book.svg", "本", "ほん", "책"},
                          {"Beddo", "lesson/noun_bed.svg", "ベッド", "", "침대"},
                          {"Isu", "lesson/noun_chair.svg", "いす", "", "의자"},
                          {"Tsukue", "lesson/noun_desk.svg", "つくえ", "", "책상"}};
    // Centres the row of cards: 1420 - 4 * 300 - 3 * 30 leaves 130, so `left` is 65. The cards
    // start at 65, 395, 725 and 1055, and the last ends at 1355, again 65 from the edge. The 4
    // here and in the loop must match the number of nouns.
    const float w = 300, gap = 30, left = (kPanelW - 4 * w - 3 * gap) / 2;
    for (int i = 0; i < 4; ++i) {
        const Noun& n = nouns[i];
        SceneObject* card = panel->AddChild(std::string("Noun") + n.name);
        card->Transform().TopLeft(left + float(i) * (w + gap), 120, w, 440);
        AddSliced(card, "ui/cell_kana.svg", 24)->raycastTarget = false;
        SceneObject* pic = card->AddChild("Picture");
        pic->Transform().TopLeft(50, 30, 200, 160);
        AddImage(pic, n.picture)->raycastTarget = false;
        Label* reading = AddLabel(card, "Reading", n.reading, 30, kMuted);
        reading->Object().Transform().TopLeft(0, 200, w, 40);
        Label* word = AddLabel(card, "Word", n.word, 64, kInk);
        word->bold = true;
        word->wrap = false;
        word->Object().Transform().TopLeft(0, 236, w, 90);
        Label* kor = AddLabel(card, "Meaning", std::string("= ") + n.kor, 48, kRose);
        kor->bold = true;
        kor->Object().Transform().TopLeft(0, 336, w, 70);
        card->SetActive(false);
        // The cards are stored one by one, and ShowExplain shows or hides them together as the
        // second set.
        c3->sentenceExplain.secondExplainObj.push_back(card);
    }
}

void BuildExplainPanel(SceneObject* root, ChapterThree* c3)
{
    SceneObject* panel = root->AddChild("SentenceExplain");
    panel->Transform().TopLeft(kPanelX, kPanelY, kPanelW, kPanelH);
    AddSliced(panel, "ui/dialog.svg", 40, 100, 40, 40);
    Label* title = AddLabel(panel, "Title", "ここ・そこ・あそこ・どこ", 44, kInk);
    title->bold = true;
    title->Object().Transform().TopLeft(0, 8, kPanelW, 84);
    c3->sentenceExplain.mainObj = panel;
    BuildFirstSet(panel, c3);
    BuildSecondSet(panel, c3);
    Label* text = AddLabel(panel, "Text", "", 32, kInk);
    // Starts below the noun cards, which end at 120 + 440 = 560, and ends at 680 of the panel's
    // 690. The label stays empty until ShowExplain fills it for the chosen set.
    text->Object().Transform().TopLeft(60, 584, kPanelW - 120, 96);
    c3->sentenceExplain.explainText = text;
    panel->SetActive(false);
}

// Leaves the options empty on purpose of the first opening: OpenQuiz fills both drop-downs when it
// finds the first one without options.
Dropdown* AddWordDropdown(SceneObject* parent, const char* name, float x, float y)
{
    SceneObject* d = parent->AddChild(name);
    d->Transform().TopLeft(x, y, 420, 96);
    Image* face = AddSliced(d, "ui/dropdown.svg", 30, 30, 84, 30);
    Dropdown* dropdown = d->AddComponent<Dropdown>();
    dropdown->targetGraphic = face;
    dropdown->rowHeight = 72;
    // The open list on the UI skin's list picture, rows clear so the picture shows through.
    dropdown->panelPicture = "ui/dropdown_list.svg";
    dropdown->rowColor = Color::Hex(0xFFFFFF, 0);
    dropdown->listPadding = 14;
    dropdown->fontSize = 44;
    Label* caption = AddLabel(d, "Caption", "", 48, kInk);
    caption->wrap = false;
    caption->Object().Transform().Stretch(30, 0, 84, 4);
    dropdown->captionText = caption;
    return dropdown;
}

void BuildSentenceQuiz(Scene& scene, ChapterThree* c3)
{
    SceneObject* quizRoot = scene.FindPath("QuizManager");
    QuizManager* qm = quizRoot ? quizRoot->GetComponent<QuizManager>() : nullptr;
    HS_EXPECT(qm, "no QuizManager: BuildQuizScene must run before BuildChapterThreeScene");
    SceneObject* w = quizRoot->AddChild("SentenceQuiz");
    // Under the explanation window, which opens over it after each answer.
    if (qm->quiz.explain_Obj) w->SetSiblingIndex(qm->quiz.explain_Obj->SiblingIndex());
    w->Transform().TopLeft(kWindowX, kWindowY, kWindowW, kWindowH);
    AddSliced(w, "ui/quiz_window.svg", 120, 140, 120, 40);
    QuizManager::QuizChapterThree& q3 = qm->quizChapterThree;
    q3.mainObj = w;
    // The same window as q3.mainObj. The quiz code opens and closes it through that field, and
    // SecondEpisode hides it through this one.
    c3->sentenceFirstQuiz = w;

    Label* title = AddLabel(w, "Title", "", 48, Color::White());
    title->bold = true;
    title->wrap = false;
    // The title runs from 140 to 1140 and so stays clear of the skip button, which starts at 1460
    // - 260 = 1200.
    title->Object().Transform().TopLeft(140, 0, kWindowW - 460, 120);
    q3.mainTitleText = title;
    Label* sub = AddLabel(w, "SubTitle", "", 40, kRose);
    sub->bold = true;
    sub->Object().Transform().TopLeft(0, 132, kWindowW, 60);
    q3.subTitleText = sub;
    // One line read as a sentence: first drop-down 80 to 500, に 500 to 600, second drop-down 600
    // to 1020, tail 1040 to 1440, inside a window 1460 wide. Widening one part means moving those
    // after it.
    const float rowY = 220;
    q3.firstDropdown = AddWordDropdown(w, "FirstDropdown", 80, rowY);
    Label* ni = AddLabel(w, "Ni", "に", 52, kInk);
    ni->Object().Transform().TopLeft(500, rowY, 100, 96);
    q3.secondDropdown = AddWordDropdown(w, "SecondDropdown", 600, rowY);
    // Only a starting text; QuizSentence sets the ending anew for each question.
    Label* tail = AddLabel(w, "Tail", "が あります。", 52, kInk, TextAnchor::MiddleLeft);
    tail->wrap = false;
    tail->Object().Transform().TopLeft(1040, rowY, 400, 96);
    c3->sentenceTailText = tail;

    Button* check = AddSkinnedButton(w, "CheckBtn", "정답 확인", 44, kRoseSkin, 16, {});
    check->Object().Transform().TopLeft((kWindowW - 360) / 2, kWindowH - 160, 360, 112);
    // The answer component sits on the button's own object, so the pointer captured below lives as
    // long as the button that uses it.
    Btn_QuizAnswer* answer = check->Object().AddComponent<Btn_QuizAnswer>();
    check->onClick.AddListener([answer] { answer->Btn_CheckAnswer(); });

    // Finds the chapter through `ins` when pressed instead of capturing c3, because this window
    // hangs in the quiz manager's tree and not under the chapter's object.
    Button* skip = AddSkinnedButton(w, "SkipBtn", "건너뛰기", 32, kRoseSkin, 16, [] {
        HS_EXPECT(ChapterThree::ins, "no ChapterThree: BuildChapterThreeScene builds it beside this button");
        ChapterThree::ins->Btn_SkipQuizSentence();
    });
    skip->Object().Transform().TopLeft(kWindowW - 260, 16, 220, 88);
    w->SetActive(false);
}

} // namespace

void BuildChapterThreeScene(Scene& scene)
{
    Scene::BuildScope scope(scene);
    SceneObject* root = scene.CreateObject("ChapterThree");
    root->Transform().Stretch();
    ChapterThree* c3 = root->AddComponent<ChapterThree>();
    BuildExplainPanel(root, c3);
    BuildSentenceQuiz(scene, c3);

    SceneObject* story = scene.FindPath("GameManager");
    GameManager* gm = story ? story->GetComponent<GameManager>() : nullptr;
    HS_EXPECT(gm, "no GameManager: BuildStoryScene must run before BuildChapterThreeScene");
    // The plate belongs to the story scene and is only borrowed: ChapterThree shows, hides and
    // renames it. Without it the field stays null and the build goes on.
    if (gm->charaNameObj.size() > 1) c3->subCharaNamePanel = gm->charaNameObj[1];
    else Log::Line("BuildChapterThreeScene: no name plate on the side text panel");
}
