#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/text_layout.h"
#include "engine/text/utf8.h"

using namespace engine;

namespace {

// Every character 10 px wide, a space 5 px; a 12 px line with the baseline 8 px down.
class FakeMetrics : public TextMetrics {
public:
    float Advance(char32_t c) override { return c == U' ' ? 5.0f : 10.0f; }
    float Ascent() override { return 8; }
    float LineHeight() override { return 12; }
};

// Lines as text, trailing spaces and line feeds dropped, joined by '|'.
std::string Lines(const char* text, float width, bool wrap = true)
{
    FakeMetrics m;
    std::u32string cps = DecodeUtf8(text);
    std::string out;
    bool first = true;
    for (const TextLine& l : BreakLines(cps, m, width, wrap)) {
        std::u32string line = cps.substr(l.begin, l.end - l.begin);
        while (!line.empty() && (line.back() == U' ' || line.back() == U'\n')) line.pop_back();
        if (!first) out += "|";
        first = false;
        out += EncodeUtf8(line);
    }
    return out;
}

struct WrapCase {
    const char* text;
    float width;
    const char* lines;
};

std::ostream& operator<<(std::ostream& os, const WrapCase& c) { return os << c.text << " @" << c.width; }

class Wrapping : public ::testing::TestWithParam<WrapCase> {};

} // namespace

TEST_P(Wrapping, BreaksWhereTheLanguageAllows)
{
    const WrapCase& c = GetParam();
    EXPECT_EQ(Lines(c.text, c.width), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, Wrapping, ::testing::Values(
    WrapCase{"안녕하세요 저는 학생입니다", 120, "안녕하세요 저는|학생입니다"},   // Korean at spaces
    WrapCase{"안녕하세요 저는 학생입니다", 70, "안녕하세요|저는|학생입니다"},
    WrapCase{"가나다라마바", 35, "가나다|라마바"},                               // longer than the line
    WrapCase{"abcdefgh", 30, "abc|def|gh"},
    WrapCase{"こんにちは世界", 40, "こんにち|は世界"},                           // Japanese anywhere
    WrapCase{"こんにちは。", 50, "こんにち|は。"},                               // 。 pulls は along
    WrapCase{"はい、そう", 20, "は|い、|そう"},                                  // 、 never starts a line
    WrapCase{"コーヒーです", 30, "コー|ヒーで|す"},                              // ー never starts a line
    WrapCase{"あいきって", 30, "あい|きって"},                                   // small っ never starts
    WrapCase{"ありがとう」", 50, "ありがと|う」"},                               // 」 never starts a line
    WrapCase{"はい「いいえ」", 30, "はい|「いい|え」"},                          // 「 never ends a line
    WrapCase{"저는 日本語を勉強します", 80, "저는 日本語を勉|強します"},         // mixed sentence
    WrapCase{"한국어「はい」", 45, "한국어|「はい」"},                           // 「 goes down with its text
    WrapCase{"ab cd", 20, "ab|cd"},                                              // trailing space free
    WrapCase{"ab    ", 20, "ab"},                                                // spaces never wrap
    WrapCase{"가\n나 다", 1000, "가|나 다"},                                     // explicit newline
    WrapCase{"\n\n", 1000, "||"},                                                // empty lines count
    WrapCase{"", 100, ""},
    WrapCase{"abc", 0, "a|b|c"}));                                               // no room: one a line

TEST(Wrapping, OffKeepsLinesWhole)
{
    EXPECT_EQ(Lines("안녕하세요 저는 학생입니다\n둘째 줄", 20, false), "안녕하세요 저는 학생입니다|둘째 줄");
}

TEST(Wrapping, LineWidthLeavesOutTrailingSpaces)
{
    FakeMetrics m;
    std::vector<TextLine> lines = BreakLines(U"ab   cd  \nx", m, 40, true);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].width, 20);   // "ab   " then cd wraps
    EXPECT_EQ(lines[1].width, 20);   // "cd  \n"
    EXPECT_EQ(lines[2].width, 10);
    EXPECT_EQ(lines[1].begin, 5u);
    EXPECT_EQ(lines[1].end, 10u);    // the line feed belongs to the line it ends
}

namespace {

struct AlignCase {
    TextAnchor anchor;
    float x, baseline;
};

class Alignment : public ::testing::TestWithParam<AlignCase> {};

} // namespace

// "ab" is 20 px wide and 12 px tall in a 200x100 box at (100, 200).
TEST_P(Alignment, PlacesTheBlockInTheRect)
{
    const AlignCase& c = GetParam();
    FakeMetrics m;
    LayoutOptions o;
    o.rect = {100, 200, 200, 100};
    o.anchor = c.anchor;
    TextLayoutResult r = LayoutText(U"ab", m, o);
    ASSERT_EQ(r.pens.size(), 2u);
    EXPECT_EQ(r.pens[0], Vec2(c.x, c.baseline));
    EXPECT_EQ(r.pens[1], Vec2(c.x + 10, c.baseline));
}

INSTANTIATE_TEST_SUITE_P(Anchors, Alignment, ::testing::Values(
    AlignCase{TextAnchor::UpperLeft, 100, 208},
    AlignCase{TextAnchor::UpperCenter, 190, 208},
    AlignCase{TextAnchor::UpperRight, 280, 208},
    AlignCase{TextAnchor::MiddleLeft, 100, 252},
    AlignCase{TextAnchor::MiddleCenter, 190, 252},
    AlignCase{TextAnchor::MiddleRight, 280, 252},
    AlignCase{TextAnchor::LowerLeft, 100, 296},
    AlignCase{TextAnchor::LowerCenter, 190, 296},
    AlignCase{TextAnchor::LowerRight, 280, 296}));

TEST(Layout, LinePitchSpacesLinesAndCentresTheFontInIt)
{
    FakeMetrics m;
    LayoutOptions o;
    o.rect = {0, 0, 100, 100};
    o.linePitch = 20;
    o.anchor = TextAnchor::UpperCenter;
    TextLayoutResult r = LayoutText(U"abc\nd ", m, o);
    EXPECT_EQ(r.size, Vec2(30, 40));
    EXPECT_EQ(r.pens[0], Vec2(35, 12));   // (20 - 12) / 2 + 8
    EXPECT_EQ(r.pens[3], Vec2(65, 12));   // the line feed sits at the end of its line
    EXPECT_EQ(r.pens[4], Vec2(45, 32));   // centred on "d", its trailing space ignored
    EXPECT_EQ(r.pens[5], Vec2(55, 32));
}
