// The reading sentences of the lessons and the quiz, for every kana of the tables: the quoting
// particle follows the reading's last sound, no sentence has empty brackets, and ん and the old
// kana say how they really sound.
#include <gtest/gtest.h>

#include <string>

#include "lessons/kana_reading.h"
#include "lessons/prologue.h"

namespace {

struct ParticleCase { const char* word; bool consonant; };

class FinalConsonant : public ::testing::TestWithParam<ParticleCase> {};

TEST_P(FinalConsonant, IsReadFromTheLastSyllable)
{
    EXPECT_EQ(EndsInFinalConsonant(GetParam().word), GetParam().consonant) << GetParam().word;
}

INSTANTIATE_TEST_SUITE_P(Korean, FinalConsonant, ::testing::Values(
    ParticleCase{"아", false}, ParticleCase{"가", false},     // 가 is U+AC00, the first syllable
    ParticleCase{"응", true}, ParticleCase{"밥", true}, ParticleCase{"닭", true},
    ParticleCase{"힣", true},                                   // the last syllable, U+D7A3
    ParticleCase{"[아]", false}, ParticleCase{"", false}, ParticleCase{"ㄴ", false},
    ParticleCase{"카메라", false}, ParticleCase{"우동", true}));

const Prologue::Aiueo kTables;

// Every kana of both tables that has a cell or a row entry.
TEST(KanaReadingLine, EveryKanaGetsAWholeSentenceWithTheRightParticle)
{
    int checked = 0;
    for (size_t i = 0; i < kTables.yomigana_Char.size(); ++i) {
        for (const std::string& kana : {kTables.hiragana_Char[i], kTables.katakana_Char[i]}) {
            if (kana == " ") continue;
            const std::string& reading = kTables.yomigana_Char[i];
            const std::string line = KanaReadingLine(kana, reading, kTables.publicNotice[0], kTables.publicNotice[1]);
            ++checked;
            EXPECT_EQ(line.find("[ ]"), std::string::npos) << line;
            EXPECT_EQ(line.find("[]"), std::string::npos) << line;
            EXPECT_EQ(line.find("]이라고"), std::string::npos) << "no reading of the table ends in a consonant: " << line;
            if (!OldKanaReading(kana).empty() || IsSyllabicN(kana)) continue;
            EXPECT_EQ(line, kana + " 문자는 [" + reading + "]라고 읽습니다.");
        }
    }
    EXPECT_EQ(checked, 2 * 48) << "48 kana in each table, ゐ ゑ and ん among them";
}

struct LineCase { const char* kana; const char* reading; const char* line; };

class KanaReadingSpecial : public ::testing::TestWithParam<LineCase> {};

TEST_P(KanaReadingSpecial, SaysHowItSounds)
{
    const LineCase& c = GetParam();
    EXPECT_EQ(KanaReadingLine(c.kana, c.reading, " 문자는 [", "]"), c.line);
}

INSTANTIATE_TEST_SUITE_P(Kana, KanaReadingSpecial, ::testing::Values(
    LineCase{"ゐ", " ", "ゐ 문자는 지금은 쓰지 않는 옛 글자로, [이]라고 읽었습니다."},
    LineCase{"ゑ", " ", "ゑ 문자는 지금은 쓰지 않는 옛 글자로, [에]라고 읽었습니다."},
    LineCase{"ヰ", " ", "ヰ 문자는 지금은 쓰지 않는 옛 글자로, [이]라고 읽었습니다."},
    LineCase{"ヱ", " ", "ヱ 문자는 지금은 쓰지 않는 옛 글자로, [에]라고 읽었습니다."},
    LineCase{"ん", "응", "ん 문자는 표에서 [응]으로 적지만, 앞 글자에 받침처럼 붙어 [ㄴ]·[ㅁ]·[ㅇ] 소리로 읽습니다."},
    LineCase{"ン", "응", "ン 문자는 표에서 [응]으로 적지만, 앞 글자에 받침처럼 붙어 [ㄴ]·[ㅁ]·[ㅇ] 소리로 읽습니다."},
    LineCase{"つ", "츠", "つ 문자는 [츠]라고 읽습니다."},
    LineCase{"x", "밥", "x 문자는 [밥]이라고 읽습니다."}));   // a reading with a final consonant takes 이라고

struct ExplainCase {
    const char* asked;
    const char* reading;
    const char* chosen;
    std::vector<std::string> chosenKana;
    const char* text;
};

class KanaQuizExplain : public ::testing::TestWithParam<ExplainCase> {};

TEST_P(KanaQuizExplain, JoinsTheParticleAndNamesTheChosenKana)
{
    const ExplainCase& c = GetParam();
    EXPECT_EQ(KanaQuizExplanation(c.asked, c.reading, c.chosen, c.chosenKana), c.text);
}

INSTANTIATE_TEST_SUITE_P(Kana, KanaQuizExplain, ::testing::Values(
    ExplainCase{"ゆ", "유", "유", {"ゆ"}, "ゆ 글자는 [유]라고 읽습니다."},
    ExplainCase{"ゆ", "유", "카", {"か"}, "ゆ 글자는 [유]라고 읽습니다.\n고른 [카]는 か 글자의 읽는 법입니다."},
    ExplainCase{"を", "오", "오", {"お", "を"}, "を 글자는 [오]라고 읽습니다."},   // お and を share 오
    ExplainCase{"き", "키", "오", {"お", "を"}, "き 글자는 [키]라고 읽습니다.\n고른 [오]는 お・を 글자의 읽는 법입니다."},
    ExplainCase{"ん", "응", "응", {"ん"},
                "ん 글자는 표에서 [응]으로 적지만, 앞 글자에 받침처럼 붙어 [ㄴ]·[ㅁ]·[ㅇ] 소리로 읽습니다."},
    ExplainCase{"あ", "아", "응", {"ん"}, "あ 글자는 [아]라고 읽습니다.\n고른 [응]은 ん 글자의 읽는 법입니다."}));

// Every kana the quiz can ask, with every reading it could be confused with: never a split
// particle, never empty brackets.
TEST(KanaQuizExplanation, EveryAskedKanaReadsAsAWholeSentence)
{
    for (size_t i = 0; i < kTables.hiragana_Char.size(); ++i) {
        const std::string& kana = kTables.hiragana_Char[i];
        const std::string& reading = kTables.yomigana_Char[i];
        if (kana == " " || reading == " ") continue;
        const std::string text = KanaQuizExplanation(kana, reading, reading, {kana});
        EXPECT_EQ(text.find(" ] "), std::string::npos) << text;
        EXPECT_EQ(text.find("[ "), std::string::npos) << text;
        EXPECT_EQ(text.find("]이라고"), std::string::npos) << text;
        if (!IsSyllabicN(kana)) { EXPECT_EQ(text, kana + " 글자는 [" + reading + "]라고 읽습니다."); }
    }
}

} // namespace
