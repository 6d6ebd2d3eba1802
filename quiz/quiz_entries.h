#pragma once
// Chapter one's quiz entries (the reading question's text, the two story questions and what
// their wrong options mean), read from a text asset. A bad line is logged with the file and
// line and skipped.
#include <string>
#include <string_view>

#include "quiz/quiz_manager.h"

struct QuizEntries {
    std::vector<QuizManager::QuizHiragana> hiragana;
    std::vector<QuizManager::QuizStory> story;
    int faults = 0;   // lines logged and skipped
};

// `path` names the file in log lines ("data/quiz/chapter_one.txt").
QuizEntries ParseQuizEntries(std::string_view text, std::string_view path);
// Loads "data/quiz/<name>.txt"; a missing file logs one line and gives no entries.
QuizEntries LoadQuizEntries(std::string_view name);
