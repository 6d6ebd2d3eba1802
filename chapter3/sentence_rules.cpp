/*
 * Holds the sentence quiz's rules as plain functions over strings and counts, with no scene
 * objects. ListFault decides whether the word lists can be used at all; DrawPairs then yields
 * index pairs into those lists, from which the sentence builders make text and AnswerRight judges
 * the captions. The only state touched is the engine's random generator, through DrawPairs.
 */
#include "chapter3/sentence_rules.h"

#include <algorithm>
#include <utility>

#include "engine/core/random.h"
#include "engine/text/utf8.h"

namespace sentence {

namespace {

std::string Trimmed(const std::string& s)
{
    // Only these four ASCII characters are trimmed; a full-width Japanese space stays part of the
    // word.
    const char* ws = " \t\r\n";
    const size_t a = s.find_first_not_of(ws);
    // Text that is empty or all white space must leave here, as there is no first character to cut
    // from.
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(ws) - a + 1);
}

std::string Red(const std::string& word) { return "<color=red>" + word + "</color>"; }

} // namespace

// Reports the first fault only. Sizes are checked before lengths are compared, so lists of 1 and 4
// entries are reported as too short, not as unequal.
std::string ListFault(const WordLists& l)
{
    struct Named { const std::vector<std::string>& list; const char* name; };
    const Named all[] = {{l.placeJpn, "quizPlaceOneFirstJPN"}, {l.nounJpn, "quizPlaceOneSecondJPN"},
                         {l.placeKor, "quizPlaceOneFirstKOR"}, {l.nounKor, "quizPlaceOneSecondKOR"}};
    for (const Named& n : all)
        if (n.list.size() < 2)
            return std::string("ChapterThree: word list ") + n.name + " holds " + std::to_string(n.list.size()) +
                   " entries, the sentence quiz needs two at least; skipping the quiz";
    if (l.placeJpn.size() != l.placeKor.size())
        return "ChapterThree: word lists quizPlaceOneFirstJPN (" + std::to_string(l.placeJpn.size()) +
               ") and quizPlaceOneFirstKOR (" + std::to_string(l.placeKor.size()) +
               ") differ in length; skipping the quiz";
    if (l.nounJpn.size() != l.nounKor.size())
        return "ChapterThree: word lists quizPlaceOneSecondJPN (" + std::to_string(l.nounJpn.size()) +
               ") and quizPlaceOneSecondKOR (" + std::to_string(l.nounKor.size()) +
               ") differ in length; skipping the quiz";
    return "";
}

bool HasFinalConsonant(const std::string& word)
{
    const std::optional<char32_t> cp = engine::LastCodepoint(Trimmed(word));
    if (!cp || *cp < 0xAC00 || *cp > 0xD7A3) return false;
    // Hangul syllables are laid out in blocks of 28, one for each possible ending, and the first
    // has no final consonant. 책 is 0xCC45: 8261 % 28 = 1, so true. 자 in 의자 is 0xC790: 7056 % 28 =
    // 0, so false.
    return (*cp - 0xAC00) % 28 != 0;
}

std::string KoreanSentence(const std::string& placeKor, const std::string& nounKor)
{
    // The match is exact and untrimmed, so a stray space around 어디 would give the telling form.
    const bool question = placeKor == kQuestionPlace;
    return Red(placeKor) + "에 " + Red(nounKor) + (HasFinalConsonant(nounKor) ? "이" : "가") +
           (question ? " 있습니까?" : " 있습니다.");
}

std::string JapaneseSentence(const std::string& placeJpn, const std::string& nounJpn, bool question)
{
    return placeJpn + "に " + nounJpn + "が " + (question ? "ありますか？" : "あります。");
}

std::vector<Pair> DrawPairs(int placeCount, int nounCount, int count)
{
    std::vector<Pair> out;
    if (placeCount <= 0 || nounCount <= 0 || count <= 0) return out;
    std::vector<Pair> bag;
    while (int(out.size()) < count) {
        // The bag is refilled only once it is empty, which is what keeps pairs from repeating
        // early: 4 places and 4 nouns give 16 different questions before any returns.
        if (bag.empty()) {
            for (int p = 0; p < placeCount; ++p)
                for (int n = 0; n < nounCount; ++n) bag.push_back({p, n});
        }
        // If the pick repeats the last pair, the step below moves it by 1 to size - 1 places,
        // wrapping round, so it can reach any index but its own: with 16 pairs, pick 15 and a draw
        // of 0 give index 0. With a single possible pair the repeat is accepted.
        int pick = engine::Random::Range(0, int(bag.size()));
        // A fresh bag may start with the pair just asked: take another one when there is one.
        if (!out.empty() && bag[size_t(pick)] == out.back() && bag.size() > 1)
            pick = (pick + 1 + engine::Random::Range(0, int(bag.size()) - 1)) % int(bag.size());
        out.push_back(bag[size_t(pick)]);
        bag.erase(bag.begin() + pick);
    }
    return out;
}

bool AnswerRight(const std::string& rightPlace, const std::string& rightNoun, const std::string& place,
                 const std::string& noun)
{
    // The last test stops a blank place caption from counting as right when the expected place
    // word is blank too.
    return Trimmed(place) == Trimmed(rightPlace) && Trimmed(noun) == Trimmed(rightNoun) && !Trimmed(place).empty();
}

std::string QuizTitle(int number, int total)
{
    return "제3강 문장 맞추기 " + std::to_string(number) + " / " + std::to_string(total);
}

} // namespace sentence
