/*
 * Builds the Korean sentences about a kana's reading from plain strings and keeps no state. The
 * particle choice rests on EndsInFinalConsonant, which looks at the last code point only. Both
 * sentence builders use it and treat ん and ン apart; the lesson line also gives the old kana a
 * sentence of their own.
 */
#include "lessons/kana_reading.h"

#include "engine/text/utf8.h"

bool EndsInFinalConsonant(const std::string& word)
{
    std::u32string s = engine::DecodeUtf8(word);
    if (s.empty()) return false;
    const char32_t last = s.back();
    if (last < 0xAC00 || last > 0xD7A3) return false;
    // Syllables lie in blocks of 28: 아 is at offset 6468, remainder 0, so it ends in a vowel; 응 is
    // at 6993, remainder 21, so it ends in a consonant.
    return (last - 0xAC00) % 28 != 0;   // 28 final forms per vowel, the first is none
}

std::string WithParticle(const std::string& word, const char* afterConsonant, const char* afterVowel)
{
    return word + (EndsInFinalConsonant(word) ? afterConsonant : afterVowel);
}

std::string OldKanaReading(const std::string& kana)
{
    if (kana == "ゐ" || kana == "ヰ") return "이";
    if (kana == "ゑ" || kana == "ヱ") return "에";
    return "";
}

bool IsSyllabicN(const std::string& kana) { return kana == "ん" || kana == "ン"; }

namespace {

// How ん sounds, after the table's 응.
const char* const kSyllabicN = "앞 글자에 받침처럼 붙어 [ㄴ]·[ㅁ]·[ㅇ] 소리로 읽습니다.";

} // namespace

std::string KanaReadingLine(const std::string& kana, const std::string& reading, const std::string& opening,
                            const std::string& closing)
{
    // Old kana are tested first and ignore `reading`. The word passed on ends in ], which counts
    // as a vowel, so 라고 is chosen; that fits both 이 and 에.
    if (std::string old = OldKanaReading(kana); !old.empty())
        return kana + " 문자는 지금은 쓰지 않는 옛 글자로, " + WithParticle("[" + old + "]", "이라고", "라고") +
               " 읽었습니다.";
    if (IsSyllabicN(kana))
        return kana + " 문자는 표에서 [" + reading + "]으로 적지만, " + kSyllabicN;
    // The particle follows the reading's sound, not the bracket.
    return kana + opening + reading + closing + (EndsInFinalConsonant(reading) ? "이라고" : "라고") + " 읽습니다.";
}

std::string KanaQuizExplanation(const std::string& asked, const std::string& reading, const std::string& chosen,
                                const std::vector<std::string>& chosenKana)
{
    std::string out;
    if (IsSyllabicN(asked))
        out = asked + " 글자는 표에서 [" + reading + "]으로 적지만, " + kSyllabicN;
    else
        out = asked + " 글자는 [" + reading + "]" + (EndsInFinalConsonant(reading) ? "이라고" : "라고") + " 읽습니다.";
    // A right choice, or a wrong one with no kana to name, needs only the first sentence.
    if (chosen == reading || chosenKana.empty()) return out;
    std::string which;
    for (const std::string& k : chosenKana) which += (which.empty() ? "" : "・") + k;
    return out + "\n고른 [" + chosen + "]" + (EndsInFinalConsonant(chosen) ? "은 " : "는 ") + which +
           " 글자의 읽는 법입니다.";
}
