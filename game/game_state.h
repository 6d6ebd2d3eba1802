#pragma once
// The game state every manager shares, by name: which chapter is played, what the player is
// doing, the store keys, and the music and effect cues (numbers into the scene's bgmSource and
// seSource lists, fixed by the art sheet: add at the ends, never renumber). Values only; the
// story engine holds the current chapter and progress (GameManager::chapter, ::progress).
#include <array>
#include <cstdint>

namespace game {

enum class Chapter : int32_t { zero = 0, one = 1, two = 2, three = 3, four = 4, final = 5 };
enum class Progress : int32_t { title = 0, play = 1, option = 2, quiz = 3, quizReplay = 4 };

// Store keys. Volumes are floats; a quiz key holds the correct answers of that chapter's
// quiz (index 0 is chapter one's).
namespace keys {
inline constexpr const char* bgmVolume = "bgmVolume";
inline constexpr const char* seVolume = "seVolume";
inline constexpr std::array<const char*, 4> quizCorrectCount{"ChapterOneQuiz", "ChapterTwoQuiz",
                                                             "ChapterThreeQuiz", "ChapterFourQuiz"};
// Reading settings (ints): text speed 0 instant, 1 fast, 2 normal, 3 slow (absent: normal);
// auto-advance and skipping of read lines 0 off, 1 on (absent: off); text size in percent,
// 100, 115 or 130 (absent: 100). Seen lines: one string a script, seenLinesPrefix followed by
// the script's name, holding its read line numbers as ranges ("1-12,15").
inline constexpr const char* textSpeed = "textSpeed";
inline constexpr const char* autoAdvance = "autoAdvance";
inline constexpr const char* skipReadLines = "skipReadLines";
inline constexpr const char* textSize = "textSize";
inline constexpr const char* seenLinesPrefix = "seenLines.";
} // namespace keys

// Questions in each quiz, indexed like the quiz keys (chapter one, the crossword, chapter three,
// chapter four's free answers count none); element 4 is the length of chapter three's sentence
// quiz. The quiz engine, the title's success rates and the celebration's score read these.
inline constexpr std::array<int32_t, 5> quizTotals{4, 14, 5, 0, 5};

// Music tracks (bgmSource).
enum class Music : int {
    arrival = 0,
    walking = 1,
    home = 2,
    study = 3,
    quiz = 4,
    quizClear = 5,
    comic = 6,
    heartfelt = 7,
    shoppingStreet = 8,
    school = 9,
    park = 10,
    tension = 11,
    evening = 12,
    festival = 13,
    title = 14,
    ending = 15,
};

// Sound effects (seSource).
enum class Effect : int {
    tap = 0,
    chapterStart = 1,
    pageTurn = 2,
    right = 3,
    wrong = 4,
    firework = 5,
    kanaReveal = 6,
    doorSlide = 7,
    footsteps = 8,
    quizComplete = 9,
    select = 10,
    crosswordLetter = 11,
};

} // namespace game
