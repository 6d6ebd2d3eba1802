#pragma once
// A learning screen's label (a quiz question, its answers, an explanation) at the player's text
// size. Its font size and line pitch grow from the ones it was built with as far as its box
// holds the text it shows: a text too long for the box at the chosen size is shown at the
// largest offered size under it that fits, at the least at its built size. Labels of fixed
// layouts (the kana tables, the crossword grid, the verb table) carry none.
//
// Put it on the label's object once the label is built; it reads the sizes then. The size is
// chosen again whenever the text size, the text or the box changes, once a frame after the
// game's code and tasks have run (FollowsTextSizeStep), so a text set at any point of a frame,
// in a window just opened too, is drawn at its size in that frame.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"

namespace engine {
class Label;
class SceneObject;
} // namespace engine

class FollowsTextSize : public engine::Component {
public:
    // While this object is shown, the text must end over its top (a picture drawn under the
    // first line, a button in the box's corner).
    engine::SceneObject* keepAbove = nullptr;

    void OnEnable() override;
    void OnDisable() override;
    // Sizes the text for what it shows now (FollowsTextSizeStep calls it every frame).
    void Apply();
    // The size the box takes the text at now, in percent of the built size.
    int ShownSize() const { return shownSize; }

private:
    bool Fits(const engine::Rect& box);
    void SizeTo(int percent);

    engine::Label* label = nullptr;
    int builtSize = 0;
    float builtSpacing = 0;
    int shownSize = 100;
    // What the size was chosen for.
    int chosenFor = -1;
    std::string textFor;
    engine::Rect boxFor;
};

// Runs every shown FollowsTextSize once a frame, after the components and tasks.
class FollowsTextSizeStep : public engine::SceneSystem {
public:
    explicit FollowsTextSizeStep(engine::Scene&) {}
    void Step() override;
    void Add(FollowsTextSize* f);
    void Remove(FollowsTextSize* f);

private:
    std::vector<FollowsTextSize*> shown;
};
