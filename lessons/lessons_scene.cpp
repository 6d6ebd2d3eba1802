/*
 * Builds the two lesson screens under one "Lessons" root and hands their objects to the Prologue
 * component on that root, which the buttons call back into. The first panel holds two kana tables
 * whose grids are left empty, along with the function that builds a cell. The second holds five
 * large cells, created here, and the buttons that change the row. Both panels start hidden. The
 * story scene has to exist first, because the second panel takes its title label from GameManager.
 */
#include "lessons/lessons_scene.h"

#include <string>

#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_builder.h"
#include "lessons/btn_alphabet.h"
#include "lessons/prologue.h"
#include "story/game_manager.h"
#include "game/expect.h"
#include "game/palette.h"

using namespace engine;
using namespace game::palette;

namespace {

// Lesson-one cells: rows of five, ten rows a table.
constexpr Vec2 kGridCell{100, 50};
// Rows repeat every 50 + 3 = 53 units, and the row titles use the same sum. Ten rows take 10 * 50
// + 9 * 3 = 527, which fits the grid's height of 560.
constexpr Vec2 kGridSpacing{6, 3};

// Returns the scene object rather than its Button, with no click listener attached; the caller
// fetches the component and adds one.
SceneObject* AddButton(SceneObject* parent, const char* name, const char* text, float x, float y, float w, float h)
{
    SceneObject* b = parent->AddChild(name);
    b->Transform().TopLeft(x, y, w, h);
    Image* face = AddSliced(b, "ui/button.svg", 32);
    Button* button = b->AddComponent<Button>();
    button->targetGraphic = face;
    button->transition = Transition::ColorTintAndPictureSwap;
    button->pressedPicture = "ui/button_pressed.svg";
    button->disabledPicture = "ui/button_disabled.svg";
    Label* l = AddLabel(b, "Label", text, 40, Color::White());
    l->bold = true;
    // The face stands on an 8 px base: centre the text on the face.
    l->Object().Transform().Stretch(0, 0, 0, 10);
    return b;
}

// One lesson-one cell: the kana label first, as Btn_Alphabet expects.
void KanaCell(SceneObject& root)
{
    root.Transform().TopLeft(0, 0, kGridCell.x, kGridCell.y);
    Image* skin = AddSliced(&root, "ui/cell_kana.svg", 20);
    Button* b = root.AddComponent<Button>();
    b->targetGraphic = skin;
    b->pressedOffset = 2;
    Label* l = AddLabel(&root, "Label", "", 36, kInk);
    l->wrap = false;
    // The review's mastery dots down the right edge, clear of the kana (Prologue::ShowMastery).
    SceneObject* mastery = root.AddChild("Mastery");
    mastery->Transform().TopLeft(kGridCell.x - 26, (kGridCell.y - 42) / 2 - 2, 14, 42);
    // The picture is empty and the object hidden until a mark is set. With raycastTarget off, the
    // strip takes no touches from the cell it covers.
    AddImage(mastery, "")->raycastTarget = false;
    mastery->SetActive(false);
    root.AddComponent<Btn_Alphabet>();
}

// A table: its name above, the row titles down the left, the grid the cells go into.
SceneObject* AddTable(SceneObject* panel, const char* name, const char* heading, float x, float y)
{
    static const char* const kRows[] = {"あ", "か", "さ", "た", "な", "は", "ま", "や", "ら", "わ"};
    SceneObject* table = panel->AddChild(name);
    table->Transform().TopLeft(x, y, 620, 600);
    Label* head = AddLabel(table, "Heading", heading, 34, kRose);
    head->bold = true;
    head->Object().Transform().TopLeft(0, 0, 620, 44);
    for (int r = 0; r < 10; ++r) {
        Label* row = AddLabel(table, std::string("Row") + std::to_string(r), std::string(kRows[r]) + "행", 24,
                              Color::Hex(0x8A7F8E), TextAnchor::MiddleRight);
        row->wrap = false;
        // Starts at the grid's own top (48) and moves by the grid's row step, so title and cells
        // stay level: row 3 sits at 48 + 3 * 53 = 207.
        row->Object().Transform().TopLeft(0, 48 + r * (kGridCell.y + kGridSpacing.y), 80, kGridCell.y);
    }
    SceneObject* grid = table->AddChild("Grid");
    // Five cells and four gaps make 5 * 100 + 4 * 6 = 524, so the grid ends at 92 + 524 = 616,
    // inside the table's 620.
    grid->Transform().TopLeft(92, 48, 5 * kGridCell.x + 4 * kGridSpacing.x, 560);
    GridLayout* layout = grid->AddComponent<GridLayout>();
    layout->cellSize = kGridCell;
    layout->spacing = kGridSpacing;
    layout->constraint = GridLayout::Constraint::FixedColumnCount;
    layout->constraintCount = 5;
    return grid;
}

// A null `title` leaves the top band empty for a label supplied by the caller, as the row panel
// does.
SceneObject* AddPanel(SceneObject* parent, const char* name, const char* title, float x, float y, float w, float h)
{
    SceneObject* panel = parent->AddChild(name);
    panel->Transform().TopLeft(x, y, w, h);
    Image* skin = AddSliced(panel, "ui/dialog.svg", 40, 100, 40, 40);
    (void)skin;
    if (title) {
        Label* band = AddLabel(panel, "Title", title, 44, kInk);
        band->bold = true;
        band->Object().Transform().TopLeft(0, 8, w, 84);
    }
    panel->SetActive(false);
    return panel;
}

// The row title is a label of the story engine (the prologue names each row in it); it moves in here.
void PlaceRowTitle(GameManager* gm, SceneObject* rows)
{
    // Returns from this helper only: without a GameManager the row panel is still built, just
    // without its title.
    HS_EXPECT(gm, "no GameManager: BuildStoryScene must run before BuildLessonsScene");
    Label* text = gm->fifthAlphabetTitleText;
    if (!text) return;
    SceneObject* title = &text->Object();
    title->SetParent(rows);
    // The same band AddPanel gives its own titles, across the panel's full width of 1420.
    title->Transform().TopLeft(0, 8, 1420, 84);
    text->bold = true;
    text->fontSize = 52;
}

} // namespace

void BuildLessonsScene(Scene& scene)
{
    SceneObject* root = scene.CreateObject("Lessons");
    root->Transform().Stretch();
    Prologue* prologue = root->AddComponent<Prologue>();
    GameManager* gm = nullptr;
    // `gm` stays null if either the object or its component is absent; PlaceRowTitle handles that
    // case.
    if (SceneObject* g = scene.FindPath("GameManager")) gm = g->GetComponent<GameManager>();

    // Lesson one: both tables side by side, right of Hiyori at stage point 0.
    // Its bottom stays above the story panel's name plate (y 716).
    SceneObject* fifty = AddPanel(root, "FifthyUmObj", "오십음도  五十音図", 470, 14, 1420, 694);
    prologue->FifthyUmObj = fifty;
    prologue->alphabet.hiragana_Panel = AddTable(fifty, "Hiragana", "히라가나  ひらがな", 40, 92);
    prologue->alphabet.katakana_Panel = AddTable(fifty, "Katakana", "가타카나  カタカナ", 720, 92);
    // Stored, not called: each table cell is to be made by this function, so changes to a cell's
    // look belong in KanaCell.
    prologue->alphabet.FifthUm_Btn = KanaCell;
    SceneObject* next1 = AddButton(fifty, "NextBtn", "다음으로 ▶", 1140, 6, 250, 90);
    // The listener keeps a bare pointer to the prologue, which sits on the root above this button,
    // so the button must not outlive that root.
    next1->GetComponent<Button>()->onClick.AddListener([prologue] { prologue->Btn_50umNextFlow(); });

    // Lesson two: one row at a time under its title.
    SceneObject* rows = AddPanel(root, "FifthUm_MainObj", nullptr, 470, 40, 1420, 660);
    prologue->aiueo.FifthUm_MainObj = rows;
    PlaceRowTitle(gm, rows);
    Label* hint = AddLabel(rows, "Hint", "글자를 터치하면 읽는 법을 알려 드려요", 32, Color::Hex(0x8A7F8E));
    hint->Object().Transform().TopLeft(0, 110, 1420, 50);
    const float cell = 220, gap = 28;
    // Centres the row: 5 * 220 + 4 * 28 = 1212, leaving (1420 - 1212) / 2 = 104 on each side.
    // Cells then start at 104, 352, 600, 848 and 1096.
    const float left = (1420 - (5 * cell + 4 * gap)) / 2;
    for (int i = 0; i < 5; ++i) {
        SceneObject* c = rows->AddChild("Cell" + std::to_string(i));
        c->Transform().TopLeft(left + i * (cell + gap), 180, cell, cell);
        Image* skin = AddSliced(c, "ui/cell_kana.svg", 24);
        c->AddComponent<CanvasGroup>();
        Button* b = c->AddComponent<Button>();
        b->targetGraphic = skin;
        // Btn_Alphabet takes the kana from the cell's first child, so anything added to this cell
        // must come after the label.
        Label* l = AddLabel(c, "Label", "", 128, kInk);
        l->wrap = false;
        l->Object().Transform().Stretch(0, 0, 0, 12);
        c->AddComponent<Btn_Alphabet>();
        // Added left to right, so the index in the list is the cell's column.
        prologue->aiueo.aiueo_Obj.push_back(c);
    }
    SceneObject* prev = AddButton(rows, "PreviousBtn", "◀ 이전 행", 330, 450, 340, 100);
    SceneObject* next = AddButton(rows, "NextRowBtn", "다음 행 ▶", 750, 450, 340, 100);
    // The flag gives the direction: true steps back a row, false steps forward.
    prev->GetComponent<Button>()->onClick.AddListener([prologue] { prologue->Btn_Alphabet_5NextPrevious(true); });
    next->GetComponent<Button>()->onClick.AddListener([prologue] { prologue->Btn_Alphabet_5NextPrevious(false); });
    // Order matters to code that indexes this list: previous first, next second.
    prologue->btnFifthUm = {prev->GetComponent<Button>(), next->GetComponent<Button>()};
    SceneObject* done = AddButton(rows, "NextBtn", "다음으로 ▶", 1140, 560, 250, 90);
    done->GetComponent<Button>()->onClick.AddListener([prologue] { prologue->Btn_5AlphabetNextFlow(); });
}
