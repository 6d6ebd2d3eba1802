// The verb table on the real scene: paging both ways, which table row each display row shows,
// cell backgrounds that follow the text of the page, cell explanations for header and verb
// rows on several pages, a short list, and a grid built only once.
#include <string>
#include <vector>

#include "chapter4/btn_five_verb.h"
#include "chapter4/chapter_four.h"
#include "effects/ruby_text.h"
#include "engine/core/split.h"
#include "engine/platform/resources.h"
#include "story/follows_text_size.h"
#include "story/reading_controls.h"
#include "story/story_settings.h"
#include "tests/chapter4/chapter4_fixture.h"

namespace {

// Drives the verb table on the running chapter-four scene through its own buttons and compares
// what the cells, the explanation box and the log show with the rows held in chapterFourAppSource.
// The table has seven display rows: 0 to 2 are fixed headers, and 3 to 6 show table row displayRow
// + 4 * (page - 1), so page 3 starts at row 11. Parameterised suites reuse the fixture for single
// rows and cells. The size tests walk the pages and measure the laid-out labels instead of
// comparing text.
class VerbTableScene : public ChapterFourScene {
protected:
    void SetUp() override
    {
        // The base SetUp must come first: the next line uses `four`, which nothing in this class
        // sets.
        ChapterFourScene::SetUp();
        four->fiveVerbObj->SetActive(true);
        game.RunFrames(1);
    }
    // The first `rows` lines of a shipped verb file, with row `emptyRow`'s cell `emptyCell` cleared.
    static std::string Lines(const char* asset, size_t rows, size_t emptyRow = 99, size_t emptyCell = 0)
    {
        std::vector<std::string> lines = engine::Split(*engine::Resources::LoadTextAsset(asset), '\n');
        std::string out;
        for (size_t i = 0; i < rows && i < lines.size(); ++i) {
            std::vector<std::string> cells = engine::Split(lines[i], ',');
            // The default row 99 lies past the 20 or 23 rows the tests ask for, so nothing is
            // cleared unless a caller names a row.
            if (i == emptyRow) cells[emptyCell].clear();
            // A cleared cell keeps its comma, so the later columns stay in place: a,b,c with cell
            // 1 cleared becomes a,,c.
            for (size_t c = 0; c < cells.size(); ++c) out += (c ? "," : "") + cells[c];
            out += "\n";
        }
        return out;
    }
    // The page must already be open and tableRow must exist in the source. The checks are EXPECTs,
    // so one wrong column does not hide the others.
    void ExpectRowShown(size_t displayRow, size_t tableRow)
    {
        for (size_t c = 0; c < 9; ++c)
            EXPECT_EQ(CellText(displayRow, c), four->chapterFourAppSource[tableRow].sources[c])
                << "page " << four->NowPage() << " display row " << displayRow << " column " << c;
    }
};

TEST_F(VerbTableScene, PagesWrapRoundBothWays)
{
    EXPECT_EQ(PageText(), "1 / 5");
    TapOk("ChapterFour/FiveVerb/PreviousBtn");
    EXPECT_EQ(four->NowPage(), 5);
    EXPECT_EQ(PageText(), "5 / 5");
    TapOk("ChapterFour/FiveVerb/NextPageBtn");
    EXPECT_EQ(PageText(), "1 / 5");
    // Five presses from page 1 go once round, so the step from 5 to 1 is crossed a second time,
    // now reached by going forward.
    for (int page : {2, 3, 4, 5, 1}) {
        TapOk("ChapterFour/FiveVerb/NextPageBtn");
        EXPECT_EQ(four->NowPage(), page);
    }
}

// displayRow counts the three header rows too, so the first verb of a page is display row 3. Page
// 3, display row 4 gives table row 4 + 4 * 2 = 12.
struct RowCase {
    int page;
    size_t displayRow, tableRow;
};

// WithParamInterface adds only the parameter; the test base comes from VerbTableScene, and
// TestWithParam would bring in a second one.
class PagedRows : public VerbTableScene, public ::testing::WithParamInterface<RowCase> {};

TEST_P(PagedRows, DisplayRowShowsItsTableRow)
{
    const RowCase& c = GetParam();
    GoToPage(c.page);
    ExpectRowShown(c.displayRow, c.tableRow);
    for (size_t r = 0; r < 3; ++r) ExpectRowShown(r, r);   // the header rows never move
}

// Pages 1, 2 and 5 are tested at their first and last verb rows, where an offset that is one off
// would show. Row 22 is the last of the 23 rows.
INSTANTIATE_TEST_SUITE_P(Pages, PagedRows, ::testing::Values(
    RowCase{1, 3, 3}, RowCase{1, 6, 6}, RowCase{2, 3, 7}, RowCase{2, 6, 10},
    RowCase{3, 4, 12}, RowCase{5, 3, 19}, RowCase{5, 6, 22}));

// The strings are written out here because ExpectRowShown compares the scene with the loaded
// source, and a parsing mistake present in both would pass there.
TEST_F(VerbTableScene, ShowsTheShippedVerbsWithTheirFormsHighlighted)
{
    EXPECT_EQ(CellText(3, 0), "会う（あう） 만나다");
    EXPECT_EQ(CellText(3, 1), "会[<color=yellow>わ</color>]ない");
    EXPECT_EQ(CellText(2, 1), "[<color=yellow>あ</color>]段");
    EXPECT_EQ(CellText(0, 1), "未然形");
    GoToPage(5);
    EXPECT_EQ(CellText(3, 4), "行[<color=yellow>っ</color>]て");
    EXPECT_EQ(CellText(4, 1), "[<color=yellow>な</color>]い");
}

TEST_F(VerbTableScene, ATwentyRowListShowsRowNineteenAloneOnPageFive)
{
    // Drops rows 20 to 22, which the shipped table had filled, before the shorter texts are
    // loaded.
    four->chapterFourAppSource.resize(20);
    four->LoadTable(Lines(VerbTable::kTableAsset, 20), Lines(VerbTable::kExplainAsset, 20));
    GoToPage(5);
    ExpectRowShown(3, 19);
    // Display rows 4 to 6 of page 5 would be table rows 20 to 22, past the last index 19.
    for (size_t r = 4; r < 7; ++r)
        for (size_t c = 0; c < 9; ++c) {
            EXPECT_EQ(CellText(r, c), "") << r << "," << c;
            EXPECT_EQ(CellColour(r, c), engine::Color::Clear()) << "an empty cell shows no tile";
        }
    EXPECT_EQ(CellColour(3, 1), ChapterFour::kUpperVerbCell);
    // A press on a row past the list reads nothing and changes nothing.
    TapOk(CellPath(3, 2));
    const std::string shown = ExplainText();
    // Display row 5 on page 5 stands for table row 5 + 16 = 21, the row named in the log message
    // below. The text left by the valid press above is what must survive.
    TapOk(CellPath(5, 2));
    EXPECT_EQ(ExplainText(), shown);
    EXPECT_TRUE(game.Logs().Contains("16 : output - (no table row 21)"));
}

TEST_F(VerbTableScene, ACellsBackgroundFollowsTheTextOfThePage)
{
    // Row 3 (page 1, display row 3) loses its last form; row 7 (page 2, same place) keeps it.
    four->LoadTable(Lines(VerbTable::kTableAsset, 23, 3, 8), Lines(VerbTable::kExplainAsset, 23));
    EXPECT_EQ(CellColour(3, 8), engine::Color::Clear());
    EXPECT_EQ(CellColour(3, 7), ChapterFour::kUpperVerbCell);
    // The same cell object now stands for table row 7, so its colour has to be worked out again on
    // each page change. Going back to page 1 shows that it also changes from filled to clear.
    GoToPage(2);
    EXPECT_EQ(CellColour(3, 8), ChapterFour::kUpperVerbCell) << "page 2 shows text there";
    GoToPage(1);
    EXPECT_EQ(CellColour(3, 8), engine::Color::Clear());
    EXPECT_EQ(CellColour(0, 0), ChapterFour::kHeaderCell);
    // The exact colour is left open; it only has to differ from both the clear and the upper-row
    // colour.
    const engine::Color own = CellColour(5, 1);
    EXPECT_NE(own, engine::Color::Clear());
    EXPECT_NE(own, ChapterFour::kUpperVerbCell) << "the last two rows keep the cell's own colour";
}

struct ExplainCase {
    int page;
    size_t displayRow, column, tableRow;
};

class CellExplanation : public VerbTableScene, public ::testing::WithParamInterface<ExplainCase> {};

TEST_P(CellExplanation, APressShowsThatCellsExplanation)
{
    const ExplainCase& c = GetParam();
    GoToPage(c.page);
    // Opening a page must not show the box by itself, otherwise the check after the tap would
    // prove nothing.
    EXPECT_FALSE(four->quizExplainObj->ActiveSelf());
    TapOk(CellPath(c.displayRow, c.column));
    EXPECT_TRUE(four->quizExplainObj->ActiveInHierarchy());
    // The stored explanation still carries its readings, while the label text does not, so they
    // are stripped from the expected side.
    EXPECT_EQ(ExplainText(), WithoutReadings(four->chapterFourAppSource[c.tableRow].explains[c.column]));
    // Without this an empty explanation would match an empty box and pass.
    EXPECT_FALSE(ExplainText().empty());
    // A press on the box closes it again.
    TapOk("ChapterFour/VerbExplain");
    EXPECT_FALSE(four->quizExplainObj->ActiveSelf());
}

// Adding the page offset to a header row would turn rows 0 and 2 on page 3 into 8 and 10; the
// first two cases catch that. The last case is the final column of the final row.
INSTANTIATE_TEST_SUITE_P(Cells, CellExplanation, ::testing::Values(
    ExplainCase{3, 0, 1, 0},    // a header row keeps its own explanation on page 3
    ExplainCase{3, 2, 4, 2},
    ExplainCase{3, 4, 0, 12},   // display row 4 on page 3 is table row 12
    ExplainCase{1, 3, 1, 3},
    ExplainCase{5, 6, 8, 22}));

TEST_F(VerbTableScene, ExplanationsHighlightTheirBracketsAndReadTheirKanji)
{
    TapOk(CellPath(3, 1));
    // rfind with start position 0 can only match at index 0, so this tests how the text begins.
    EXPECT_EQ(ExplainText().rfind("[<color=yellow>会わない</color>]", 0), 0u) << ExplainText();
    EXPECT_NE(ExplainText().find("예) 友達に会わない。"), std::string::npos) << ExplainText();
    game.RunFrames(2);
    auto* ruby = four->quizExplainObj->Child(0)->GetComponent<ruby_text>();
    ASSERT_NE(ruby, nullptr);
    // An ASSERT, because the two entries are indexed next. 会 also stands in the bracketed heading,
    // yet only the two words of the example sentence are expected, in sentence order.
    ASSERT_EQ(ruby->ruby_alot, 2);
    EXPECT_EQ(ruby->ruby_d[0].txt, "ともだち");
    EXPECT_EQ(ruby->ruby_d[1].txt, "あ");
}

TEST_F(VerbTableScene, EveryCellFitsItsTileAtAReadableSize)
{
    // The explanation text's font size is the yardstick for the cells on all five pages.
    const int body = four->quizExplainObj->Child(0)->GetComponent<engine::Label>()->fontSize;
    for (int page = 1; page <= 5; ++page) {
        GoToPage(page);
        for (size_t r = 0; r < 7; ++r)
            for (size_t c = 0; c < 9; ++c) {
                engine::Label* label = Cell(r, c)->Child(0)->GetComponent<engine::Label>();
                const engine::Vec2 room = label->Object().Transform().Size();
                const std::string where = "page " + std::to_string(page) + " cell " + std::to_string(r) + "," +
                                          std::to_string(c) + " \"" + label->DisplayedText() + "\"";
                // Seven tenths in whole numbers: with a body size of 40, a cell at 28 passes (280
                // >= 280) and one at 27 fails.
                EXPECT_GE(label->fontSize * 10, body * 7) << where;
                // The forms take one line; the verb column its verb and reading, then the meaning.
                EXPECT_LE(label->LineCount(), c == 0 && r >= 3 ? 2u : 1u) << where;
                // Column 0 may break into two lines, so only the single-line columns are held to
                // the tile's width.
                if (c > 0) { EXPECT_LE(label->PreferredSize().x, room.x) << where; }
                EXPECT_LE(label->PreferredSize().y, room.y) << where;
            }
    }
}

TEST_F(VerbTableScene, EnablingAgainBuildsNothingTwice)
{
    const std::string korean = four->QuestionKorean(0);
    engine::SceneObject* root = &four->Object();
    // Switching the root off and on runs the enable step a second time; building the rows again
    // would leave more than seven children.
    root->SetActive(false);
    root->SetActive(true);
    game.RunFrames(1);
    EXPECT_EQ(four->verbsWidthTrans->ChildCount(), 7u);
    EXPECT_EQ(four->QuestionKorean(0), korean);
    // The two languages must differ, or the last check could not tell which one the quiz shows.
    EXPECT_NE(korean, four->QuestionJapanese(0));
    four->FinalQuiz();
    EXPECT_EQ(QuestionText(0), four->QuestionJapanese(0)) << "still the Japanese question";
}

} // namespace

namespace {

// Returns one rectangle per visible glyph. Each glyph takes six vertices, of which the first and
// third are opposite corners: (10, 5) and (22, 20) give x 10, y 5, width 12, height 15. Quads
// without area are left out, so they cannot count as overlaps.
std::vector<engine::Rect> InkOf(engine::Label& label)
{
    std::vector<engine::Rect> out;
    const std::vector<engine::Vertex>& q = label.GlyphQuads();
    // Testing v + 5 against the size keeps q[v + 2] in range and gives no rectangles for a label
    // without quads.
    for (size_t v = 0; v + 5 < q.size(); v += 6) {
        const engine::Vec2 a = q[v].position, b = q[v + 2].position;
        if (b.x > a.x && b.y > a.y) out.push_back({a.x, a.y, b.x - a.x, b.y - a.y});
    }
    return out;
}

// Every cell's explanation on every page, at every text size: inside its box, its readings
// off the box's name plate and off the text, and larger at a larger size where it fits.
TEST_F(VerbTableScene, EveryExplanationFitsItsBoxAtEveryTextSize)
{
    engine::SceneObject* box = four->quizExplainObj;
    engine::Label* text = box->Child(0)->GetComponent<engine::Label>();
    auto* follow = box->Child(0)->GetComponent<FollowsTextSize>();
    auto* ruby = box->Child(0)->GetComponent<ruby_text>();
    ASSERT_TRUE(follow && ruby);
    engine::SceneObject* plate = box->FindPath("NamePlate");
    ASSERT_NE(plate, nullptr);
    for (int size : StorySettings::kTextSizes) {
        gm->readingControls->SetTextSize(size);
        int shown = 0, grown = 0;
        for (int page = 1; page <= 5; ++page) {
            GoToPage(page);
            for (size_t r = 0; r < 7; ++r)
                for (size_t c = 0; c < 9; ++c) {
                    auto* cell = Cell(r, c)->GetComponent<Btn_FiveVerb>();
                    if (!cell) continue;
                    // Cleared first, so a cell that writes nothing is skipped below instead of
                    // being measured with the previous cell's text.
                    text->SetText("");
                    cell->Btn_Explain();
                    if (text->Text().empty()) continue;
                    if (shown == 0) game.RunFrames(1);   // the box shown, laid out
                    // No frame runs between most cells, so the size is fitted by hand before
                    // anything is measured.
                    follow->Apply();
                    ++shown;
                    if (follow->ShownSize() > 100) ++grown;
                    if (size == 130 && page == 1 && r == 3 && c == 1) {
                        game.RunFrames(1);
                        game.Screenshot(HOMESTAY_BINARY_DIR "/shots/verb_explain_130.png");
                    }
                    const engine::Rect b = box->Transform().WorldRect(), p = plate->Transform().WorldRect();
                    const std::string where = std::to_string(size) + " % page " + std::to_string(page) + " cell " +
                                              std::to_string(r) + "," + std::to_string(c);
                    const std::vector<engine::Rect> ink = InkOf(*text);
                    // The bottom edge keeps 12 units free; the other three sides may be touched.
                    for (const engine::Rect& g : ink)
                        EXPECT_TRUE(g.x >= b.x && g.Right() <= b.Right() && g.y >= b.y && g.Bottom() <= b.Bottom() - 12)
                            << where << ": the text leaves its box";
                    for (int i = 0; i < ruby->ruby_alot; ++i) {
                        engine::SceneObject* o = ruby->ruby_txt[size_t(i)];
                        engine::Label* reading = o ? o->GetComponent<engine::Label>() : nullptr;
                        if (!reading) continue;
                        for (const engine::Rect& g : InkOf(*reading)) {
                            EXPECT_FALSE(g.Intersects(p)) << where << ": " << reading->Text() << " under the plate";
                            EXPECT_GE(g.y, b.y) << where << ": " << reading->Text() << " over the box";
                            for (const engine::Rect& t : ink)
                                EXPECT_FALSE(g.Intersects(t)) << where << ": " << reading->Text() << " on the text";
                        }
                    }
                }
        }
        // Guards against a sweep that passes because almost nothing was shown.
        EXPECT_GT(shown, 40) << size << " %";
        if (size == 100) {
            EXPECT_EQ(grown, 0);
        } else {
            // Not all need to grow, since a long text may have no room. With 45 shown, 45 / 2 is
            // 22, so at least 23 must have grown.
            EXPECT_GT(grown, shown / 2) << "most explanations grow at " << size << " %";
        }
    }
}

} // namespace
