#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/split.h"

namespace {

struct SplitCase {
    const char* text;
    std::vector<std::string> pieces;
};

class Split : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Split, KeepsEveryPieceBetweenSeparators)
{
    const SplitCase& c = GetParam();
    EXPECT_EQ(engine::Split(c.text, ','), c.pieces) << "text: \"" << c.text << "\"";
}

INSTANTIATE_TEST_SUITE_P(Pieces, Split, ::testing::Values(
    SplitCase{"", {""}},                    // no text: one empty piece
    SplitCase{"a", {"a"}},
    SplitCase{"a,b", {"a", "b"}},
    SplitCase{"a,,b", {"a", "", "b"}},      // empty pieces kept
    SplitCase{",a,", {"", "a", ""}},        // separators at both ends
    SplitCase{"ここ,そこ", {"ここ", "そこ"}}));  // UTF-8 passes through untouched

} // namespace
