// The sentence quiz's rules as tables: which word lists make a quiz, the Korean sentence of
// every default pair, the question draw, the answer check and the title.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "chapter3/chapter_three.h"
#include "chapter3/sentence_rules.h"
#include "engine/core/random.h"

namespace {

using Words = std::vector<std::string>;

// Each case gives its lists in the order ListFault takes them: Japanese places and nouns, then
// Korean places and nouns.
struct ListCase {
    Words placeJpn, nounJpn, placeKor, nounKor;
    const char* names;   // the list the fault line must name; empty when the lists are fine
};

class ListFaults : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListFaults, NameTheFaultyList)
{
    // The fault line is matched by pieces, so a case fixes the list name and its count while the
    // rest of the wording stays free, apart from the words that say the quiz is skipped.
    const ListCase& c = GetParam();
    const std::string fault = sentence::ListFault({c.placeJpn, c.nounJpn, c.placeKor, c.nounKor});
    // Sound lists need their own branch: find("") succeeds at position 0 in any string, so the
    // search below would pass whatever ListFault returned.
    if (std::string(c.names).empty()) {
        EXPECT_EQ(fault, "");
    } else {
        EXPECT_NE(fault.find(c.names), std::string::npos) << fault;
        EXPECT_NE(fault.find("skipping the quiz"), std::string::npos) << fault;
    }
}

const Words kPlaceJ{"ここ", "そこ"}, kNounJ{"本", "いす"}, kPlaceK{"여기", "거기"}, kNounK{"책", "의자"};

// The third case has one noun on both sides, so the lengths agree and it is the minimum size that
// fails it. The last two have enough entries everywhere and fail on 3 against 2, in either
// direction.
INSTANTIATE_TEST_SUITE_P(Lists, ListFaults, ::testing::Values(
    ListCase{kPlaceJ, kNounJ, kPlaceK, kNounK, ""},
    ListCase{{}, kNounJ, kPlaceK, kNounK, "quizPlaceOneFirstJPN holds 0"},
    ListCase{kPlaceJ, {"本"}, kPlaceK, {"책"}, "quizPlaceOneSecondJPN holds 1"},          // one entry: its own answer
    ListCase{kPlaceJ, kNounJ, kPlaceK, {}, "quizPlaceOneSecondKOR holds 0"},
    ListCase{{"ここ", "そこ", "あそこ"}, kNounJ, kPlaceK, kNounK, "quizPlaceOneFirstJPN (3) and quizPlaceOneFirstKOR (2)"},
    ListCase{kPlaceJ, kNounJ, kPlaceK, {"책", "의자", "침대"}, "quizPlaceOneSecondJPN (2) and quizPlaceOneSecondKOR (3)"}));

// The members are bare pointers, so the text behind them has to outlive the test run. Literals do;
// built strings need an owner.
struct SentenceCase { const char* place; const char* noun; const char* sentence; };

class KoreanSentence : public ::testing::TestWithParam<SentenceCase> {};

TEST_P(KoreanSentence, TakesTheParticleOfItsNounAndAsksForWhere)
{
    const SentenceCase& c = GetParam();
    EXPECT_EQ(sentence::KoreanSentence(c.place, c.noun), c.sentence);
}

// Every pair of the default lists: the noun's last syllable picks 이 or 가, 어디 asks.
std::vector<SentenceCase> AllDefaultPairs()
{
    // Static because the returned cases point into these strings, and the tests read them long
    // after this function has returned.
    static std::vector<std::string> texts;
    const char* places[] = {"여기", "거기", "저기", "어디"};
    const char* nouns[] = {"책", "침대", "의자", "책상"};
    // Runs parallel to nouns: 책 and 책상 end in a consonant and take 이, 침대 and 의자 end in a vowel and
    // take 가. A noun added above needs its particle at the same index, and the 4 and the 16 below
    // change with it.
    const char* particles[] = {"이", "가", "가", "이"};
    texts.clear();
    texts.reserve(16);
    std::vector<SentenceCase> cases;
    for (const char* p : places)
        for (int n = 0; n < 4; ++n) {
            const bool ask = std::string(p) == "어디";
            texts.push_back(std::string("<color=red>") + p + "</color>에 <color=red>" + nouns[n] + "</color>" +
                            particles[n] + (ask ? " 있습니까?" : " 있습니다."));
        }
    // The pointers are taken in a second pass, after the last push_back, because a growing vector
    // would move the strings and leave earlier c_str() results dangling. Both passes go places
    // first, then nouns, so 거기 with 의자 is text 1 * 4 + 2 = 6 in each.
    size_t i = 0;
    for (const char* p : places)
        for (const char* n : nouns) cases.push_back({p, n, texts[i++].c_str()});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(DefaultPairs, KoreanSentence, ::testing::ValuesIn(AllDefaultPairs()));

// Nouns outside the default lists show that the particle comes from the word itself and not from a
// table of known nouns.
INSTANTIATE_TEST_SUITE_P(OtherNouns, KoreanSentence, ::testing::Values(
    SentenceCase{"여기", "고양이", "<color=red>여기</color>에 <color=red>고양이</color>가 있습니다."},
    SentenceCase{"저기", "가방", "<color=red>저기</color>에 <color=red>가방</color>이 있습니다."},
    SentenceCase{"어디", "연필", "<color=red>어디</color>에 <color=red>연필</color>이 있습니까?"},
    SentenceCase{"거기", "TV", "<color=red>거기</color>에 <color=red>TV</color>가 있습니다."}));   // not Hangul: 가

TEST(SentenceRules, DefaultListsPairEveryWordWithItsMeaning)
{
    ChapterThree c3;   // not in a scene: only its lists are read
    // Whole lists are compared, in order, because a word and its meaning are paired by index: どこ
    // and 어디 must both stand at 3.
    EXPECT_EQ(c3.quizPlaceOneFirstJPN, (Words{"ここ", "そこ", "あそこ", "どこ"}));
    EXPECT_EQ(c3.quizPlaceOneFirstKOR, (Words{"여기", "거기", "저기", "어디"}));
    EXPECT_EQ(c3.quizPlaceOneSecondJPN, (Words{"本", "ベッド", "いす", "つくえ"}));
    EXPECT_EQ(c3.quizPlaceOneSecondKOR, (Words{"책", "침대", "의자", "책상"}));
}

TEST(SentenceRules, JapaneseSentenceAsksWithKa)
{
    // The third argument goes with the ending: false expects a statement, true the か form with a
    // full-width question mark.
    EXPECT_EQ(sentence::JapaneseSentence("ここ", "本", false), "ここに 本が あります。");
    EXPECT_EQ(sentence::JapaneseSentence("どこ", "いす", true), "どこに いすが ありますか？");
}

TEST(SentenceRules, DrawNeverRepeatsAPairBackToBackNorWithinAFullRound)
{
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        // Seeding inside the loop makes a failure repeatable from the seed in its message alone.
        engine::Random::Seed(seed);
        // Places run from 2 to 4 and nouns from 2 to 5. As 3 and 4 share no factor, any 12 seeds
        // in a row cover all 12 sizes.
        const int places = 2 + int(seed % 3), nouns = 2 + int(seed % 4);
        const int pairs = places * nouns;
        // Two full rounds and three draws more, so the check on neighbours crosses two round
        // boundaries. With 3 places and 3 nouns that is 21 draws, with boundaries at 9 and 18.
        const std::vector<sentence::Pair> order = sentence::DrawPairs(places, nouns, 2 * pairs + 3);
        ASSERT_EQ(order.size(), size_t(2 * pairs + 3));
        for (size_t i = 1; i < order.size(); ++i)
            ASSERT_FALSE(order[i] == order[i - 1]) << "seed " << seed << " repeats at " << i;
        std::set<std::pair<int, int>> firstRound;
        for (int i = 0; i < pairs; ++i) {
            const sentence::Pair p = order[size_t(i)];
            // The range is checked before the pair is counted; otherwise a pair outside the lists
            // could make up the number in the set.
            ASSERT_TRUE(p.place >= 0 && p.place < places && p.noun >= 0 && p.noun < nouns);
            firstRound.insert({p.place, p.noun});
        }
        // A set drops duplicates, so reaching the full size in as many draws means that no pair
        // came twice and none was left out.
        EXPECT_EQ(firstRound.size(), size_t(pairs)) << "seed " << seed << ": a pair came twice in one round";
    }
}

TEST(SentenceRules, EveryPairCanOpenAQuiz)
{
    std::set<std::pair<int, int>> first;
    // With 16 pairs, 400 seeds give an even draw about 25 openings for each, so a pair that never
    // appears points at the draw and not at bad luck.
    for (uint64_t seed = 1; seed <= 400; ++seed) {
        engine::Random::Seed(seed);
        const sentence::Pair p = sentence::DrawPairs(4, 4, 5).front();
        first.insert({p.place, p.noun});
    }
    EXPECT_EQ(first.size(), 16u);
}

TEST(SentenceRules, DrawOfNothingIsEmpty)
{
    // The first call has no pair to draw from, the second has 16 pairs but asks for none; both
    // must return an empty list.
    EXPECT_TRUE(sentence::DrawPairs(0, 4, 5).empty());
    EXPECT_TRUE(sentence::DrawPairs(4, 4, 0).empty());
}

struct AnswerCase { const char* place; const char* noun; bool right; };

class AnswerCheck : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerCheck, BothWordsMustMatchThePairAsked)
{
    // The pair asked is fixed as あそこ and ベッド; a case holds the two captions the player chose.
    const AnswerCase& c = GetParam();
    EXPECT_EQ(sentence::AnswerRight("あそこ", "ベッド", c.place, c.noun), c.right) << c.place << "," << c.noun;
}

INSTANTIATE_TEST_SUITE_P(Captions, AnswerCheck, ::testing::Values(
    AnswerCase{"あそこ", "ベッド", true},
    AnswerCase{"そこ", "ベッド", false},      // wrong place word
    AnswerCase{"あそこ", "いす", false},      // wrong noun
    AnswerCase{"ここ", "本", false},          // both wrong
    AnswerCase{" あそこ ", "ベッド\t", true}, // captions with spaces around them
    AnswerCase{"あ そこ", "ベッド", false},   // a space inside is another word
    AnswerCase{"ベッド", "あそこ", false},    // swapped
    AnswerCase{"", "", false}));

TEST(SentenceRules, TitleCountsOneToN)
{
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(sentence::QuizTitle(n, 5), "제3강 문장 맞추기 " + std::to_string(n) + " / 5");
}

} // namespace
