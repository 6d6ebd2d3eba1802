/*
 * Feed calls write events into one state per Context, and the game reads them until BeginFrame
 * clears the single-frame part. Held keys, pointer position and composition carry over between
 * frames.
 */
#include "engine/platform/input.h"

#include "engine/core/context.h"

namespace engine {

Input::State& Input::S() { return Context::Current().Get<State>(); }

void Input::BeginFrame()
{
    S().pointerDown = S().pointerUp = S().escapeDown = S().pointerTaken = false;
    S().textTyped.clear();
    for (bool& k : S().editKeys) k = false;
    for (bool& k : S().keysDown) k = false;
    for (bool& k : S().keysTaken) k = false;
    S().wheelY = 0;
}

void Input::FeedPointerDown(Vec2 pos)
{
    S().pointerPos = pos;
    S().pointerDown = true;
    S().pointerHeld = true;
}

void Input::FeedPointerUp(Vec2 pos)
{
    S().pointerPos = pos;
    S().pointerUp = true;
    // A press and release within one frame leaves both event flags set but nothing held.
    S().pointerHeld = false;
}

void Input::FeedPointerMove(Vec2 pos) { S().pointerPos = pos; }

void Input::FeedText(const std::string& utf8)
{
    S().textTyped += utf8;
    // Committed text replaces what was being composed.
    S().composition.clear();
}

void Input::Reset() { S() = State{}; }

void Input::RequestTextInput(bool on, Rect fieldArea)
{
    S().textInputWanted = on;
    S().textInputArea = fieldArea;
}

} // namespace engine
