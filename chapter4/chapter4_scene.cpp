#include "chapter4/chapter4_scene.h"

#include <functional>
#include <string>

#include "chapter4/btn_five_verb.h"
#include "chapter4/chapter_four.h"
#include "effects/ruby_text.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_builder.h"
#include "game/palette.h"
#include "story/follows_text_size.h"

using namespace engine;
using namespace game::palette;

namespace {

// The table panel, right of Hiyori at stage point 0 and above the side text panel.
constexpr float kTableX = 420, kTableY = 12, kTableW = 1480, kTableH = 704;
// With the grid's size of 1452 x 586 this origin puts its far edges at 1468 and 690, just inside
// the 1480 x 704 panel. Wider columns or taller rows soon run over the frame.
constexpr float kGridX = 16, kGridY = 104;
// Column 0 holds the verb, its reading and meaning; the eight forms share the rest.
constexpr float kVerbColumn = 220, kFormColumn = 150, kGap = 4;
constexpr float kHeaderRow = 54, kVerbRow = 100;
// The header rows' names are longer than the forms: a little smaller, still above 0.7 of the
// explanation's 34 px.
constexpr int kHeaderFont = 25, kVerbFont = 28;

// Wraps the skinned button with this chapter's look. The skin is static, so it is made on the
// first call and shared by every later one.
Button* AddRoseButton(SceneObject* parent, std::string name, const char* caption, int size, std::function<void()> onClick)
{
    static const ButtonSkin rose{"ui/button.svg", "ui/button_pressed.svg", "ui/button_disabled.svg"};
    return AddSkinnedButton(parent, std::move(name), caption, size, rose, 12, std::move(onClick));
}

// One cell: its background Image, the Button and Btn_FiveVerb; child 0 is the label.
void VerbCell(SceneObject& root)
{
    Image* face = AddSliced(&root, "ui/cell_verb.svg", 14);
    Button* b = root.AddComponent<Button>();
    b->targetGraphic = face;
    b->pressedOffset = 2;
    // The handler component sits on the same object as the button, so the pointer captured below
    // belongs to the same cell.
    Btn_FiveVerb* verb = root.AddComponent<Btn_FiveVerb>();
    b->onClick.AddListener([verb] { verb->Btn_Explain(); });
    // This label must stay the cell's first child: Btn_Explain reads child 0 and takes the row and
    // column from its name. The name "Label" has no underscore, so a press before the cell is
    // renamed only logs a line.
    Label* l = AddLabel(&root, "Label", "", kVerbFont, Color::White());
    l->Object().Transform().Stretch(6, 2, 4, 2);
    l->shadowOffset = {1.5f, 2};
    // The last two verb rows keep this colour: a soft sky, darker than the tile.
    face->color = Color::Hex(0x5A9CC0, 200);
}

// A row needs no parts of its own; this empty function only fills the verbsHeightPanel slot.
void VerbRow(SceneObject& root) { (void)root; }

// Builds the table's frame, its paging buttons and an empty grid, then gives ChapterFour what it
// needs to fill that grid.
void BuildVerbTable(SceneObject* root, ChapterFour* four)
{
    SceneObject* panel = root->AddChild("FiveVerb");
    panel->Transform().TopLeft(kTableX, kTableY, kTableW, kTableH);
    AddSliced(panel, "ui/dialog.svg", 40, 100, 40, 40);
    four->fiveVerbObj = panel;

    Label* title = AddLabel(panel, "Title", "5단 동사 활용표  五段動詞の活用", 40, kInk, TextAnchor::MiddleLeft);
    title->bold = true;
    title->Object().Transform().TopLeft(44, 12, 760, 80);

    const float top = 16, h = 76;
    // The header's controls are measured from the right edge: previous 840 to 950, page number 954
    // to 1074, next 1078 to 1188, done 1210 to 1450. The title ends at 804, clear of them.
    Button* prev = AddRoseButton(panel, "PreviousBtn", "◀", 36, [four] { four->Btn_NextFiveVerb(false); });
    prev->Object().Transform().TopLeft(kTableW - 640, top, 110, h);
    Label* page = AddLabel(panel, "Page", "1 / 5", 36, kInk);
    page->bold = true;
    page->Object().Transform().TopLeft(kTableW - 526, top, 120, h - 8);
    four->fiveVerbPageText = page;
    Button* next = AddRoseButton(panel, "NextPageBtn", "▶", 36, [four] { four->Btn_NextFiveVerb(true); });
    next->Object().Transform().TopLeft(kTableW - 402, top, 110, h);
    Button* done = AddRoseButton(panel, "NextBtn", "다음으로 ▶", 32, [four] { four->Btn_NextStep(); });
    done->Object().Transform().TopLeft(kTableW - 270, top, 240, h);

    SceneObject* grid = panel->AddChild("Grid");
    // Each form column brings its own gap, so the width is 220 + 8 x 154 = 1452 with no gap left
    // over.
    const float gridW = kVerbColumn + 8 * (kFormColumn + kGap);
    // Here every row brings a gap, so the last one is taken off: 3 x 58 + 4 x 104 - 4 = 586.
    const float gridH = 3 * (kHeaderRow + kGap) + 4 * (kVerbRow + kGap) - kGap;
    grid->Transform().TopLeft(kGridX, kGridY, gridW, gridH);
    AddImage(grid, "", Color::Clear())->raycastTarget = false;
    four->verbsWidthTrans = grid;
    // The functions are stored, not called, so the grid has no cells when this builder returns.
    four->verbsWidthPanel = VerbCell;
    four->verbsHeightPanel = VerbRow;
    // One verb column plus eight form columns make nine widths. These measures repeat the counts
    // in gridW and gridH above, so change them together.
    four->gridLayout.columnWidth = {kVerbColumn};
    for (int c = 1; c < 9; ++c) four->gridLayout.columnWidth.push_back(kFormColumn);
    // Three header rows and four verb rows; the four match the step of 4 per page in Btn_Explain.
    // The font list below runs row for row with this one and must keep the same length.
    four->gridLayout.rowHeight = {kHeaderRow, kHeaderRow, kHeaderRow, kVerbRow, kVerbRow, kVerbRow, kVerbRow};
    four->gridLayout.rowFontSize = {kHeaderFont, kHeaderFont, kHeaderFont, kVerbFont, kVerbFont, kVerbFont, kVerbFont};
    four->gridLayout.gap = kGap;
    // Makes the table's rows up front, so that a source row can be indexed; Btn_Explain still
    // checks the number of explains in a row before reading one.
    four->chapterFourAppSource.resize(VerbTable::kRows);
    panel->SetActive(false);
}

// Over the side text panel, where Hiyori's line is: a press on the box closes it again.
void BuildExplainBox(SceneObject* root, ChapterFour* four)
{
    SceneObject* box = root->AddChild("VerbExplain");
    box->Transform().Place({1, 1}, {-60, -28}, {1300, 300});
    Image* skin = AddSliced(box, "ui/panel_explain.svg", 32);
    Label* text = AddLabel(box, "Text", "", 34, kInk, TextAnchor::UpperLeft);   // child 0
    text->Object().Transform().Stretch(56, 58, 56, 24);
    text->lineSpacing = 60;   // room above each line for the readings, clear of the line before
    // Readings grow with the text, which follows the text size as far as the box holds it.
    text->Object().AddComponent<ruby_text>()->baseFontSize = text->fontSize;
    text->Object().AddComponent<FollowsTextSize>();
    text->shadowColor = Color::Hex(0x3B3340, 120);
    text->shadowOffset = {1.5f, 2};
    SceneObject* plate = box->AddChild("NamePlate");
    plate->Transform().Place({0, 0}, {40, -36}, {420, 72});
    AddSliced(plate, "ui/nameplate.svg", 30)->raycastTarget = false;
    Label* name = AddLabel(plate, "Name", "설명  説明", 40, Color::White(), TextAnchor::MiddleLeft);
    name->bold = true;
    name->Object().Transform().Stretch(30, 0, 30, 0);
    Button* close = box->AddComponent<Button>();
    close->targetGraphic = skin;
    close->pressedOffset = 0;
    close->onClick.AddListener([box] { box->SetActive(false); });
    four->quizExplainObj = box;
    box->SetActive(false);
}

// Makes one answer line. The typed text and the hint are two labels laid over the same area, and
// both are handed to the InputField as its text and its placeholder.
InputField* AddAnswerField(SceneObject* parent, std::string name, float x, float y, float w, float h)
{
    SceneObject* f = parent->AddChild(std::move(name));
    f->Transform().TopLeft(x, y, w, h);
    AddSliced(f, "ui/panel_text.svg", 20);
    Label* text = AddLabel(f, "Text", "", 32, kInk, TextAnchor::MiddleLeft);
    text->wrap = false;
    text->Object().Transform().Stretch(24, 0, 24, 0);
    Label* hint = AddLabel(f, "Placeholder", "여기에 답을 적어 주세요 (한국어도 일본어도 좋아요)", 28, kMuted,
                           TextAnchor::MiddleLeft);
    hint->wrap = false;
    hint->Object().Transform().Stretch(24, 0, 24, 0);
    InputField* field = f->AddComponent<InputField>();
    field->textComponent = text;
    field->placeholder = hint;
    // The limit comes from ChapterFour, so the field and the chapter share one number.
    field->characterLimit = int(ChapterFour::kAnswerLimit);
    return field;
}

void BuildFinalQuiz(SceneObject* root, ChapterFour* four)
{
    SceneObject* w = root->AddChild("FinalQuiz");
    // Ends above the story panels' name plates, which show beside it.
    const float width = 1460, height = 690;
    w->Transform().TopLeft(420, 12, width, height);
    AddSliced(w, "ui/dialog.svg", 40, 100, 40, 40);
    four->finalQuizObj = w;

    Label* title = AddLabel(w, "Title", "마지막 질문  最後の質問", 42, kInk, TextAnchor::MiddleLeft);
    title->bold = true;
    title->Object().Transform().TopLeft(44, 8, 800, 80);
    Button* finish = AddRoseButton(w, "FinishBtn", "마치기", 34, [four] { four->Btn_FinalQuizSkip(); });
    finish->Object().Transform().TopLeft(width - 290, 12, 250, 76);

    // The Korean questions are the labels' own texts; the chapter swaps in the Japanese ones.
    const char* const korean[] = {
        "  <color=yellow>1</color>. 일본은 어땠어요?",
        "  <color=yellow>2</color>. 홈스테이를 하게 됐다는 말을 듣고 엄청 긴장했는데 오빠가 좋은 사람이라서 다행이었어요.",
        "  <color=yellow>3</color>. 한국에 놀러 가면 안내해 줄 수 있어요? (웃음)",
        "  <color=yellow>4</color>. 조심해서 돌아가세요. 제 투정을 다 받아 줘서 고마웠어요.",
    };
    // Each question leaves a band above its line for the readings over the kanji.
    const float blockY = 98, blockH = 148;
    for (int k = 0; k < 4; ++k) {
        const float y = blockY + float(k) * blockH;
        SceneObject* block = w->AddChild("Question" + std::to_string(k));
        block->Transform().TopLeft(30, y, width - 60, blockH - 8);
        Label* q = AddLabel(block, "Text", korean[k], 30, kInk, TextAnchor::UpperLeft);
        q->Object().Transform().TopLeft(0, 14, width - 60, 76);
        q->lineSpacing = 40;
        q->shadowColor = Color::Hex(0x3B3340, 120);
        q->shadowOffset = {1.5f, 2};
        q->Object().AddComponent<ruby_text>();
        four->finalQuestionText.push_back(q);
        four->finalAnswerInputField.push_back(AddAnswerField(block, "Answer", 24, 76, width - 60 - 24 - 280, 56));
        const std::string number = std::to_string(k);
        Button* check = AddRoseButton(block, "CheckBtn", "저장 · 번역", 28,
                                      [four, number] { four->Btn_CheckFinalQuizAnswer(number); });
        check->Object().Transform().TopLeft(width - 60 - 256, 72, 256, 64);
    }
    w->SetActive(false);
}

} // namespace

// Entry point for the chapter's scene. The explanation box is added after the table, so it comes
// later among the root's children.
void BuildChapterFourScene(Scene& scene)
{
    SceneObject* root = scene.CreateObject("ChapterFour");
    root->Transform().Stretch();
    ChapterFour* four = root->AddComponent<ChapterFour>();
    BuildVerbTable(root, four);
    BuildExplainBox(root, four);
    BuildFinalQuiz(root, four);
}
