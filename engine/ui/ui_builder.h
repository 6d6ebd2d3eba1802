#pragma once
// Small helpers for scene builders: the few lines every screen repeats to put a label, a
// picture or a 9-sliced panel on an object. They only fill public fields; nothing here is
// needed at run time.
#include <functional>
#include <string>

#include "engine/core/math.h"
#include "engine/text/text_layout.h"

namespace engine {

class SceneObject;
class Label;
class Image;
class Button;

// The pictures of a skinned button; the face of the pressed picture sits lower, and the caption
// drops with it.
struct ButtonSkin {
    std::string normal, pressed, disabled;
    float border = 32;           // 9-slice border of the pictures, px
    float captionBottom = 12;    // room under the caption for the button's base
};

// A child stretched over parent holding a label (not a raycast target, so taps reach below).
Label* AddLabel(SceneObject* parent, std::string name, std::string text, int size, Color color,
                TextAnchor align = TextAnchor::MiddleCenter);
// An Image on the object itself; an empty picture draws a flat rectangle in color.
Image* AddImage(SceneObject* object, std::string picture, Color color = Color::White());
// A 9-sliced picture on the object; borders in px (left, top, right, bottom).
Image* AddSliced(SceneObject* object, std::string picture, float left, float top, float right, float bottom);
inline Image* AddSliced(SceneObject* object, std::string picture, float border)
{
    return AddSliced(object, std::move(picture), border, border, border, border);
}

// A sliced button on the skin with a bold white caption inset `captionSide` px left and right.
// An empty onClick leaves the listener to the caller.
Button* AddSkinnedButton(SceneObject* parent, std::string name, std::string caption, int size, const ButtonSkin& skin,
                         float captionSide, std::function<void()> onClick);

} // namespace engine
