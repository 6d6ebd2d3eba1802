/*
 * Plays short scripts of editing steps on a TextEdit and compares the stored text, the cursor and
 * the displayed text at the end. The stored text leaves out a composition in progress, while the
 * displayed text shows it at the cursor. Two further tests set the text and lower the limit
 * directly, to check that both cut by whole codepoints and leave the cursor at the end of what is
 * kept.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/text_edit.h"

using namespace engine;

namespace {
// One editing step: a letter and its argument.
//   i:TEXT insert, c:TEXT composition, b backspace, d delete, l left, r right, h home, e end
struct Step {
    char op;
    // Empty by default, so that steps without text can be written as {'b'}.
    const char* arg = "";
};

void Apply(TextEdit& edit, const std::vector<Step>& steps)
{
    for (const Step& s : steps) {
        switch (s.op) {
        case 'i': edit.Insert(s.arg); break;
        // A new preview replaces the last one rather than adding to it: after ㅎ, 하, 한 only 한 is
        // shown. An empty string ends the preview.
        case 'c': edit.SetComposition(s.arg); break;
        case 'b': edit.Backspace(); break;
        case 'd': edit.Delete(); break;
        case 'l': edit.Left(); break;
        case 'r': edit.Right(); break;
        case 'h': edit.Home(); break;
        case 'e': edit.End(); break;
        }
    }
}
} // namespace

struct EditCase {
    const char* name;
    // Counted in codepoints, not bytes, and 0 means no limit: 3 keeps 안녕하, which is 9 bytes.
    size_t limit;
    std::vector<Step> steps;
    const char* text;
    size_t cursorIndex;          // codepoints before the cursor
    const char* displayed;       // text with the composition at the cursor
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class TextEditing : public ::testing::TestWithParam<EditCase> {};

TEST_P(TextEditing, EndsWithTextCursorAndPreview)
{
    const EditCase& c = GetParam();
    TextEdit edit;
    // Set before the steps run, so that an insert is cut to the room left: with limit 2 and "a"
    // already there, 한글 adds just 한.
    edit.SetCharacterLimit(c.limit);
    Apply(edit, c.steps);
    EXPECT_EQ(edit.Text(), c.text);
    EXPECT_EQ(edit.CursorIndex(), c.cursorIndex);
    EXPECT_EQ(edit.Displayed(), c.displayed);
    // The cursor is always a boundary: the text before it is whole UTF-8.
    EXPECT_EQ(utf8::Clean(edit.Text().substr(0, edit.Cursor())), edit.Text().substr(0, edit.Cursor()));
}

INSTANTIATE_TEST_SUITE_P(Table, TextEditing, ::testing::Values(
    EditCase{"AsciiInsert", 0, {{'i', "abc"}}, "abc", 3, "abc"},
    EditCase{"AsciiBackspace", 0, {{'i', "abc"}, {'b'}}, "ab", 2, "ab"},
    EditCase{"HangulBackspaceTakesWholeSyllable", 0, {{'i', "안녕하세요"}, {'b'}, {'b'}}, "안녕하", 3, "안녕하"},
    EditCase{"KanaBackspace", 0, {{'i', "ひらがな"}, {'b'}}, "ひらが", 3, "ひらが"},
    EditCase{"KanjiAndEmojiDelete", 0, {{'i', "日本😀語"}, {'h'}, {'r'}, {'d'}, {'d'}}, "日語", 1, "日語"},
    EditCase{"MixedMoveAndInsert", 0, {{'i', "가나"}, {'l'}, {'i', "x"}}, "가x나", 2, "가x나"},
    EditCase{"HomeEndInsert", 0, {{'i', "bc"}, {'h'}, {'i', "a"}, {'e'}, {'i', "d"}}, "abcd", 4, "abcd"},
    EditCase{"BackspaceAtStartDoesNothing", 0, {{'i', "あ"}, {'h'}, {'b'}, {'l'}}, "あ", 0, "あ"},
    EditCase{"DeleteAtEndDoesNothing", 0, {{'i', "あ"}, {'d'}, {'r'}}, "あ", 1, "あ"},
    // Typing 한 with a Korean IME: ㅎ, 하, 한 are previews, then the syllable is committed.
    EditCase{"CompositionPreviewAtCursor", 0, {{'i', "가다"}, {'l'}, {'c', "ㅎ"}, {'c', "하"}, {'c', "한"}}, "가다", 1, "가한다"},
    EditCase{"CompositionThenCommit", 0, {{'i', "가"}, {'c', "한"}, {'i', "한"}, {'c', ""}}, "가한", 2, "가한"},
    EditCase{"LimitCutsTypedText", 3, {{'i', "안녕하세요"}}, "안녕하", 3, "안녕하"},
    EditCase{"LimitFullRefusesMore", 2, {{'i', "ab"}, {'h'}, {'i', "あ"}}, "ab", 0, "ab"},
    EditCase{"LimitRoomAfterBackspace", 2, {{'i', "ab"}, {'b'}, {'i', "한글"}}, "a한", 2, "a한"},
    EditCase{"BadUtf8AndControlsDropped", 0, {{'i', "a\xE3\x81" "b\n\t\x7F\xC0\xAF" "c\xED\xA0\x80"}}, "abc", 3, "abc"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextEdit, SetTextCutsToTheLimitAndPutsTheCursorAtTheEnd)
{
    TextEdit edit;
    edit.SetCharacterLimit(4);
    edit.SetComposition("ㄱ");
    edit.SetText("ありがとう");
    EXPECT_EQ(edit.Text(), "ありがと");
    // Cursor() is a byte offset, unlike CursorIndex(): four kana put it at 12.
    EXPECT_EQ(edit.Cursor(), edit.Text().size());
    EXPECT_EQ(edit.Composition(), "");
}

TEST(TextEdit, LoweringTheLimitCutsTheText)
{
    TextEdit edit;
    edit.Insert("하나둘셋");
    // The cursor stood after the fourth syllable, at byte 12, so it must move back with the cut;
    // the kept text ends at byte 6.
    edit.SetCharacterLimit(2);
    EXPECT_EQ(edit.Text(), "하나");
    EXPECT_EQ(edit.CursorIndex(), 2u);
}
