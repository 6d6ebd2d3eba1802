#pragma once
// A tappable kana cell (lesson-one grids and the row panel): a tap types the kana's Korean
// reading into the story text panel through the story engine's typewriter, started on this
// component so that leaving a lesson does not cut a reading short. The kana is the label on
// the cell's first child.
#include <cstdint>
#include <string>

#include "engine/core/component.h"

class Btn_Alphabet : public engine::Component {
public:
    void Awake() override;

    // The cell's tap: does nothing while the story's touch gate is closed.
    void Btn_HiraganaClick();
    // Builds the reading sentence for `name` with the reading at _answerNum and types it.
    void ScriptString(std::string name, int32_t _answerNum);

    // The first text of every reading sentence.
    static constexpr const char* kPrompt = "읽는 법이 궁금한 문자를 터치해보세요\n\n";
    // The sentence typed last (for tests and the log).
    const std::string& Sentence() const { return _temp; }

private:
    std::string _temp;
};
