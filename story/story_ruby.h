#pragma once
// Ruby in story lines. In a line's text, a bracket with a colon inside, [base:reading], puts the
// reading in small kana over its base (「この[子:こ]は…」); a bracket without a colon stays a
// highlighted passage ([こんにちは]). A passage may hold a ruby ([[優:やさ]しい]); brackets do
// not nest otherwise and never span a "|" line break.
//
// SplitStoryRuby takes the markup out for typing; StoryRubyFaults is the data linter's check of
// the markup's shape. A line with faulty markup still plays: what cannot be read as ruby is text.
#include <string>
#include <vector>

#include "effects/ruby_text.h"

struct StoryRuby {
    std::string text;                  // each [base:reading] replaced by its base; the rest as written
    std::vector<ruby_data> readings;   // num1..num2 count codepoints of text ("|" is one)
};

StoryRuby SplitStoryRuby(const std::string& line);

// One message per fault in a line's text: a ruby with an empty base, an empty reading or a
// reading that is not all kana; then brackets left open, closed without opening, nested (other
// than a ruby in a passage) or across a "|".
std::vector<std::string> StoryRubyFaults(const std::string& serifu);

// Hiragana, katakana, the long-vowel mark and the iteration marks: what a reading may hold.
bool IsReadingKana(char32_t c);
