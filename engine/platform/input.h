#pragma once
// The input snapshot of this frame. The frame loop (or the headless harness) feeds events in
// before the components run; game code only reads. Positions are logical canvas pixels.
#include <string>

#include "engine/core/math.h"

namespace engine {

enum class EditKey { Backspace, Delete, Left, Right, Home, End, Enter, Count };

// Keys the game itself reads (story advance, backlog, dialogs, answers), apart from text
// editing. Ctrl stands for either Ctrl key.
enum class Key { Enter, Space, PageUp, PageDown, Up, Down, Left, Right, Home, End, Tab, Ctrl,
                 Digit1, Digit2, Digit3, Digit4, Count };

class Input {
public:
    // Primary pointer (touch or left button) went down in this frame.
    static bool PointerDown() { return S().pointerDown; }
    // The pointer went down this frame and no control took it: what a story advance or a
    // touch-to-continue wait listens to, so one touch does one thing.
    static bool FreeTouch() { return S().pointerDown && !S().pointerTaken; }
    // Primary pointer is held (went down this frame or earlier and is not released).
    static bool PointerHeld() { return S().pointerHeld; }
    // Primary pointer was released in this frame.
    static bool PointerUp() { return S().pointerUp; }
    static Vec2 PointerPosition() { return S().pointerPos; }
    // Escape (desktop) or the phone's back key went down in this frame.
    static bool EscapeDown() { return S().escapeDown; }
    // Text committed in this frame (UTF-8), by typing or by the IME finishing a S().composition.
    static const std::string& TextTyped() { return S().textTyped; }
    // The IME's text still being composed (shown underlined in a field), and its cursor.
    static const std::string& Composition() { return S().composition; }
    static bool EditKeyDown(EditKey k) { return S().editKeys[int(k)]; }
    // A game key went down in this frame (held arrows and Page Up / Down repeat, each repeat
    // counting; the others count once a press) / is held.
    static bool KeyDown(Key k) { return S().keysDown[int(k)]; }
    static bool KeyHeld(Key k) { return S().keysHeld[int(k)]; }
    // Down this frame and no control took it (the focused button took the Enter, a quiz took
    // the 2): what the story listens to, so one key does one thing.
    static bool FreeKey(Key k) { return S().keysDown[int(k)] && !S().keysTaken[int(k)]; }
    // Mouse wheel steps in this frame: positive up (away from the player), negative down.
    static float WheelY() { return S().wheelY; }

    // Fed by the frame loop and the harness.
    // Clears the this-frame flags (held state and S().composition stay). The loop calls it after a
    // frame, so whatever is fed before the next frame belongs to that frame.
    static void BeginFrame();
    static void FeedPointerDown(Vec2 pos);
    static void FeedPointerUp(Vec2 pos);
    static void FeedPointerMove(Vec2 pos);
    static void FeedEscape() { S().escapeDown = true; }
    // The UI's event system marks this frame's press as taken by a control (or refused by it).
    static void TakeTouch() { S().pointerTaken = true; }
    static void FeedText(const std::string& utf8);
    static void FeedComposition(const std::string& utf8) { S().composition = utf8; }
    static void FeedEditKey(EditKey k) { S().editKeys[int(k)] = true; }
    static void FeedKeyDown(Key k) { S().keysDown[int(k)] = S().keysHeld[int(k)] = true; }
    static void FeedKeyUp(Key k) { S().keysHeld[int(k)] = false; }
    // A control used this frame's key (the UI's event system, a quiz's digit answer).
    static void TakeKey(Key k) { S().keysTaken[int(k)] = true; }
    static void FeedWheel(float stepsUp) { S().wheelY += stepsUp; }
    static void Reset();

    // Text entry wanted by a focused field: the platform turns the IME/keyboard on or off.
    static void RequestTextInput(bool on, Rect fieldArea = {});
    static bool TextInputWanted() { return S().textInputWanted; }
    static Rect TextInputArea() { return S().textInputArea; }

private:
    // This game's input: a part of the current Context.
    struct State {
        bool pointerDown = false, pointerHeld = false, pointerUp = false, escapeDown = false;
        bool pointerTaken = false;
        Vec2 pointerPos{};
        std::string textTyped, composition;
        bool editKeys[int(EditKey::Count)] = {};
        bool keysDown[int(Key::Count)] = {};
        bool keysHeld[int(Key::Count)] = {};
        bool keysTaken[int(Key::Count)] = {};
        float wheelY = 0;
        bool textInputWanted = false;
        Rect textInputArea{};
    };
    static State& S();
};

} // namespace engine
