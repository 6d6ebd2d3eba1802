#pragma once
// The sentence quiz's rules, free of the scene: which word lists make a quiz, the Korean
// sentence a question shows, the order questions are drawn in, and whether an answer is right.
// ChapterThree applies them; the tests read them as tables.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sentence {

// The four word lists: place words and nouns, Japanese and Korean, index for index.
struct WordLists {
    const std::vector<std::string>& placeJpn;
    const std::vector<std::string>& nounJpn;
    const std::vector<std::string>& placeKor;
    const std::vector<std::string>& nounKor;
};

// Empty when the lists make a quiz; otherwise the one line that names the faulty list.
// Each list needs two entries at least (one entry would make the drop-down its own answer)
// and the Japanese and Korean lists of a kind must be of equal length.
std::string ListFault(const WordLists& lists);

// True when the last syllable of `word` is Hangul with a final consonant (책, 책상), so it
// takes 이; false otherwise (침대, 의자 take 가). Anything but a Hangul syllable reads as no
// final consonant.
bool HasFinalConsonant(const std::string& word);

// The Korean place word that asks instead of telling (どこ).
constexpr const char* kQuestionPlace = "어디";

// "<color=red>여기</color>에 <color=red>책</color>이 있습니다." — a question mark and 있습니까
// for the question word.
std::string KoreanSentence(const std::string& placeKor, const std::string& nounKor);

// The Japanese sentence the pair builds: "ここに 本が あります。" / "どこに 本が ありますか？"
std::string JapaneseSentence(const std::string& placeJpn, const std::string& nounJpn, bool question);

// The pairs (place, noun) of one quiz in the order they are asked: `count` draws from all
// placeCount × nounCount pairs, none twice until every pair has come up, and never the same
// pair twice in a row. Uses engine::Random.
struct Pair {
    int32_t place = 0;
    int32_t noun = 0;
    bool operator==(const Pair& o) const { return place == o.place && noun == o.noun; }
};
std::vector<Pair> DrawPairs(int placeCount, int nounCount, int count);

// The player's two captions against the right pair; white space around a caption is ignored.
bool AnswerRight(const std::string& rightPlace, const std::string& rightNoun, const std::string& place,
                 const std::string& noun);

// "제3강 문장 맞추기 2 / 5"
std::string QuizTitle(int number, int total);

} // namespace sentence
