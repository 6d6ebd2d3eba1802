#pragma once
// The backlog screen: the lines of a Backlog over a dimmed stage, newest at the bottom, each
// with its speaker and the text as the panel showed it (line breaks, yellow passages, ruby).
// Opens at the newest line; the wheel, a drag, the arrow keys, Page Up / Page Down, Home and
// End scroll it a whole line at a time; the close button, Escape or the wheel turned down past
// the newest line close it. While it is open it takes every touch, so the story under it waits.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/selectable.h"

namespace engine {
class Label;
class RectTransform;
class SceneObject;
} // namespace engine

class Backlog;
class ruby_text;

class BacklogView : public engine::Component {
public:
    struct Slot {
        engine::SceneObject* root = nullptr;
        engine::Label* name = nullptr;
        engine::Label* text = nullptr;
        ruby_text* ruby = nullptr;
    };

    const Backlog* lines = nullptr;
    engine::SceneObject* layer = nullptr;       // shown means open
    engine::RectTransform* area = nullptr;      // where the lines stand
    engine::Label* emptyNote = nullptr;
    engine::Label* measure = nullptr;          // hidden, as wide as a line: measures entries
    engine::SceneObject* scrollThumb = nullptr;
    engine::RectTransform* scrollTrack = nullptr;
    std::vector<Slot> slots;
    float textScale = 1;

    static constexpr int kNameSize = 32, kTextSize = 40;
    // The name row leaves room under it for readings over the text's first line.
    static constexpr float kNameRow = 46, kNameHeight = 62, kLinePitch = 60, kGap = 26;
    static constexpr float kDragPixelsPerLine = 90;

    void Update() override;

    bool IsOpen() const;
    void Open();
    void Close();
    // Moves the view by whole lines: positive towards older lines.
    void Scroll(int linesUp);
    void ScrollToOldest();
    void ScrollToNewest();
    void SetTextScale(float scale);

    // Backlog positions of the lines on screen (first > last when there are none).
    size_t FirstShown() const { return first; }
    size_t LastShown() const { return last; }
    size_t ShownCount() const { return shownCount; }

    // From the layer's drag surface.
    void DragStart(engine::Vec2 at);
    void DragTo(engine::Vec2 at);

private:
    void Layout();
    float EntryHeight(size_t index);
    void Fill(Slot& slot, size_t index);

    size_t last = 0;    // the bottom line shown; the view keeps to it as it scrolls
    size_t first = 1;
    size_t shownCount = 0;
    bool atNewest = true;
    uint64_t openedFrame = 0;   // input of that frame opened it: not a scroll as well
    float dragY = 0;
    std::unordered_map<uint64_t, float> heights;   // by entry id, at the current scale
};

// The layer's backdrop: takes every touch and turns drags into scrolling.
class BacklogDragSurface : public engine::Selectable {
public:
    BacklogView* view = nullptr;

protected:
    void OnPress(engine::Vec2 at) override;
    void OnDrag(engine::Vec2 at) override;
};
