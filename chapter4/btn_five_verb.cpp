/*
 * Turns a press on a verb table cell into the text of the explanation box. The cell's position is
 * read from the name of its label object, mapped through ChapterFour to a row of source data, and
 * that row's explanation is shown, with readings over the kanji if the label has a ruby_text. A
 * step that finds nothing to work with ends the press early.
 */
#include "chapter4/btn_five_verb.h"

#include <charconv>
#include <cstring>
#include <string>

#include "chapter4/chapter_four.h"
#include "effects/ruby_text.h"
#include "story/story_ruby.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/label.h"
#include "game/expect.h"

namespace {

// Accepts digits only, to the very end: "12" gives 12, while "1a", "-1", an empty text and a
// number too large for size_t are refused.
bool ParseIndex(const std::string& text, size_t& out)
{
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && !text.empty();
}

} // namespace

void Btn_FiveVerb::Btn_Explain()
{
    engine::SceneObject* child = Object().Child(0);
    if (!child) {
        engine::Log::Line("버튼 패널 하나도 없엉");
        return;
    }
    ChapterFour* four = ChapterFour::ins;
    HS_EXPECT(four, "no ChapterFour: the verb table's buttons are built by BuildChapterFourScene with it");
    const std::string& name = child->Name();
    const size_t bar = name.find('_');
    size_t r = 0, c = 0;
    if (bar == std::string::npos || !ParseIndex(name.substr(0, bar), r) ||
        !ParseIndex(name.substr(bar + 1), c)) {
        engine::Log::Line("Btn_FiveVerb: cell label \"" + name + "\" is not named row_column");
        return;
    }
    // Used only in the log lines, 4 on page 2 for instance; the row itself comes from TableRowAt.
    const int32_t offset = four->NowPage() * 4 - 4;
    size_t row = 0;
    // Header rows are their own rows on every page; only rows that exist are read.
    if (!four->TableRowAt(r, row) || c >= four->chapterFourAppSource[row].explains.size()) {
        engine::Log::Line(std::to_string(offset) + " : output - (no table row " + std::to_string(row) + ")");
        return;
    }
    const std::string& explain = four->chapterFourAppSource[row].explains[c];
    engine::Log::Line(std::to_string(offset) + " : output - " + explain);
    engine::SceneObject* box = four->quizExplainObj;
    if (!box) return;
    box->SetActive(true);
    engine::SceneObject* text = box->Child(0);
    auto* label = text ? text->GetComponent<engine::Label>() : nullptr;
    if (!label) return;
    auto* ruby = text->GetComponent<ruby_text>();
    if (!ruby) {
        label->SetText(explain);
        return;
    }
    // Readings over the example's kanji: the yellow passages lit again on the text without them.
    std::string plain = explain;
    // The search resumes at the spot just erased, so tags that directly follow each other are
    // caught too.
    for (const char* tag : {"<color=yellow>", "</color>"})
        for (size_t at = plain.find(tag); at != std::string::npos; at = plain.find(tag, at)) plain.erase(at, std::strlen(tag));
    StoryRuby readings = SplitStoryRuby(plain);
    // The text must be the one SplitStoryRuby returned, since the readings set next belong to it.
    label->SetText(VerbTable::Highlight(readings.text));
    ruby->SetReadings(readings.readings);
}
