#pragma once
// The Korean sentences that give a kana's reading, for the lessons' taps and the quiz's
// explanations. Korean picks its particles by the sound a word ends in: 라고 / 는 after a vowel,
// 이라고 / 은 after a final consonant (받침): [아]라고, [응]이라고. Two kinds of kana get a
// sentence of their own: ん, which sounds as the final consonant of the kana before it rather
// than as the 응 the table writes, and ゐ ゑ ヰ ヱ, old kana that are no longer used.
#include <string>
#include <vector>

// Whether the last Hangul syllable of `word` ends in a final consonant. Text that does not end
// in a Hangul syllable counts as ending in a vowel.
bool EndsInFinalConsonant(const std::string& word);
// `word` followed by `afterConsonant` or `afterVowel` as its last sound asks.
std::string WithParticle(const std::string& word, const char* afterConsonant, const char* afterVowel);

// The reading of an old kana (이 for ゐ ヰ, 에 for ゑ ヱ), or "" for any other kana.
std::string OldKanaReading(const std::string& kana);
bool IsSyllabicN(const std::string& kana);   // ん or ン

// The lesson's line for a tapped kana: "あ 문자는 [아]라고 읽습니다." `opening` and `closing`
// are the parts around the reading (" 문자는 [" and "]").
std::string KanaReadingLine(const std::string& kana, const std::string& reading, const std::string& opening,
                            const std::string& closing);

// The reading question's explanation: what the asked kana reads as and, when the player chose
// another reading, which kana that reading belongs to (`chosenKana`: every kana read so).
std::string KanaQuizExplanation(const std::string& asked, const std::string& reading, const std::string& chosen,
                                const std::vector<std::string>& chosenKana);
