#include "engine/platform/input.h"

namespace engine {

void Input::BeginFrame()
{
    pointerDown = pointerUp = escapeDown = pointerTaken = false;
    textTyped.clear();
    for (bool& k : editKeys) k = false;
}

void Input::FeedPointerDown(Vec2 pos)
{
    pointerPos = pos;
    pointerDown = true;
    pointerHeld = true;
}

void Input::FeedPointerUp(Vec2 pos)
{
    pointerPos = pos;
    pointerUp = true;
    pointerHeld = false;
}

void Input::FeedPointerMove(Vec2 pos) { pointerPos = pos; }

void Input::FeedText(const std::string& utf8)
{
    textTyped += utf8;
    composition.clear();
}

void Input::Reset()
{
    BeginFrame();
    pointerHeld = false;
    pointerPos = {};
    composition.clear();
    textInputWanted = false;
    textInputArea = {};
}

void Input::RequestTextInput(bool on, Rect fieldArea)
{
    textInputWanted = on;
    textInputArea = fieldArea;
}

} // namespace engine
