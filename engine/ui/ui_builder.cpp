/*
 * Assembles labels, pictures and skinned buttons from scene objects and their components.
 * AddSkinnedButton combines the other helpers: a sliced Image on a new object, a Label on a child
 * stretched over it, then a Button set up with the skin's pictures and that caption.
 */
#include "engine/ui/ui_builder.h"

#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

namespace engine {

Label* AddLabel(SceneObject* parent, std::string name, std::string text, int size, Color color, TextAnchor align)
{
    SceneObject* o = parent->AddChild(std::move(name));
    o->Transform().Stretch();
    Label* l = o->AddComponent<Label>();
    l->fontSize = size;
    l->color = color;
    l->alignment = align;
    l->raycastTarget = false;
    l->SetText(std::move(text));
    return l;
}

Image* AddImage(SceneObject* object, std::string picture, Color color)
{
    Image* img = object->AddComponent<Image>();
    img->picture = std::move(picture);
    img->color = color;
    return img;
}

Image* AddSliced(SceneObject* object, std::string picture, float left, float top, float right, float bottom)
{
    // No color is passed, so the header's default, white, applies; a caller wanting another sets
    // it on the returned Image.
    Image* img = AddImage(object, std::move(picture));
    img->type = Image::Type::Sliced;
    img->border[0] = left;
    img->border[1] = top;
    img->border[2] = right;
    img->border[3] = bottom;
    return img;
}

Button* AddSkinnedButton(SceneObject* parent, std::string name, std::string caption, int size, const ButtonSkin& skin,
                         float captionSide, std::function<void()> onClick)
{
    SceneObject* o = parent->AddChild(std::move(name));
    AddSliced(o, skin.normal, skin.border);
    Label* text = AddLabel(o, "Caption", std::move(caption), size, Color::White());
    text->bold = true;
    // Replaces the full stretch AddLabel gave the caption, leaving captionSide free at both sides
    // and captionBottom below.
    text->Object().Transform().Stretch(captionSide, 0, captionSide, skin.captionBottom);
    Button* b = o->AddComponent<Button>();
    b->transition = Transition::PictureSwap;
    b->normalPicture = skin.normal;
    b->pressedPicture = skin.pressed;
    b->disabledPicture = skin.disabled;
    b->offsetTarget = &text->Object();
    // UiEvent::AddListener drops an empty function, so a null onClick adds no listener.
    b->onClick.AddListener(std::move(onClick));
    return b;
}

} // namespace engine
