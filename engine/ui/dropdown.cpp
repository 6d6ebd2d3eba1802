/*
 * Keeps a chosen index into a list of options and builds the open list out of ordinary scene
 * objects. Show creates a full-canvas blocker and then the panel with its rows; their buttons lead
 * back to Hide or Pick. Value changes go through Set, which clamps, updates the caption and then
 * notifies. List and blocker are created and dropped together, and a non-null list means open.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

namespace engine {

namespace {
constexpr Rect kCanvas{0, 0, 1920, 1080};

// Draws nothing and takes every touch on the canvas: the "click outside" of an open list.
class ClickCatcher : public Graphic {
public:
    void Draw(DrawList&, const DrawContext&) override {}
    bool HitTest(Vec2 p) const override { return kCanvas.Contains(p); }
};

SceneObject* TopLevel(SceneObject& o)
{
    // Stops one level below the root; an object without a parent is returned itself.
    SceneObject* at = &o;
    while (at->Parent() && at->Parent()->Parent()) at = at->Parent();
    return at;
}

// Places a child at a canvas rectangle, whatever its parent's anchors.
void PlaceAt(SceneObject& o, Rect world)
{
    o.Transform().TopLeft(0, 0, world.w, world.h);
    o.Transform().SetWorldPosition({world.x, world.y});
}
} // namespace

int Dropdown::Clamped(int index) const
{
    // With no options the upper bound would be -1, below the lower one, which std::clamp does not
    // allow.
    if (options.empty()) return 0;
    return std::clamp(index, 0, int(options.size()) - 1);
}

void Dropdown::Set(int index, bool notify)
{
    index = Clamped(index);
    bool changed = index != value;
    value = index;
    RefreshShownValue();
    // Value and caption are already updated, so a listener reads the new state.
    if (changed && notify) onValueChanged.Invoke(value);
}

void Dropdown::SetValue(int index) { Set(index, true); }
void Dropdown::SetValueWithoutNotify(int index) { Set(index, false); }

void Dropdown::RefreshShownValue()
{
    // The options may have shrunk since the value was set; this correction does not notify.
    value = Clamped(value);
    if (captionText) captionText->SetText(options.empty() ? std::string() : options[size_t(value)]);
}

void Dropdown::Start() { RefreshShownValue(); }

void Dropdown::OnDisable()
{
    // The list hangs under the screen, not under the dropdown, so it has to be closed explicitly.
    Hide();
    Selectable::OnDisable();
}

void Dropdown::OnClick()
{
    if (IsOpen())
        Hide();
    else
        Show();
}

void Dropdown::Show()
{
    if (IsOpen() || !IsActive()) return;
    Scene& scene = GetScene();
    Scene::BuildScope build(scene);
    SceneObject* screen = TopLevel(Object());

    // Created before the list, so the list lies above it and its rows can be clicked.
    blocker = scene.CreateObject("Dropdown Blocker", screen);
    PlaceAt(*blocker, kCanvas);
    blocker->AddComponent<ClickCatcher>();
    auto* close = blocker->AddComponent<Button>();
    close->transition = Transition::None;
    close->onClick.AddListener([this] { Hide(); });

    Rect own = Object().Transform().WorldRect();
    float height = rowHeight * float(options.size()) + listPadding * 2;
    Rect area{own.x, own.Bottom(), own.w, height};
    // Flips above only when the list fits there. Three rows of 64 with padding 8 make 208; under a
    // 64-high dropdown at y = 900 that would end at 1172, so the list moves to y = 692. If neither
    // side fits, it stays below.
    if (area.Bottom() > kCanvas.Bottom() && own.y - height >= kCanvas.y) area.y = own.y - height;

    list = scene.CreateObject("Dropdown List", screen);
    PlaceAt(*list, area);
    auto* panel = list->AddComponent<Image>();
    panel->color = panelColor;
    panel->picture = panelPicture;

    for (size_t i = 0; i < options.size(); ++i) {
        SceneObject* row = scene.CreateObject("Item " + std::to_string(i), list);
        row->Transform().TopLeft(listPadding, listPadding + rowHeight * float(i), area.w - listPadding * 2, rowHeight);
        auto* back = row->AddComponent<Image>();
        back->color = int(i) == value ? chosenRowColor : rowColor;
        auto* pick = row->AddComponent<Button>();
        pick->onClick.AddListener([this, i] { Pick(int(i)); });

        SceneObject* text = scene.CreateObject("Label", row);
        text->Transform().Stretch(textInset, 0, textInset, 0);
        auto* label = text->AddComponent<Label>();
        // Lets touches on the text reach the row's button.
        label->raycastTarget = false;
        label->fontSize = fontSize;
        label->color = textColor;
        label->alignment = TextAnchor::MiddleLeft;
        label->wrap = false;
        label->SetText(options[i]);
    }
}

void Dropdown::Hide()
{
    if (list) GetScene().Destroy(list);
    if (blocker) GetScene().Destroy(blocker);
    // Clearing both makes a repeated Hide harmless and lets Show build a new list.
    list = blocker = nullptr;
}

void Dropdown::Pick(int index)
{
    // Closing first means onValueChanged listeners find the dropdown closed.
    Hide();
    SetValue(index);
}

} // namespace engine
