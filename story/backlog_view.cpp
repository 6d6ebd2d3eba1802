/*
 * Shows a window of story lines in a fixed set of reused row slots. Opening, scrolling and
 * rescaling only move last, set atNewest or drop cached heights, then call Layout, which derives
 * first, shownCount, the rows and the scroll thumb from measured heights. Wheel, keys and drags
 * all end in the same scroll methods. DragStart must run before DragTo, since it sets the point
 * that drag distances are measured from.
 */
#include "story/backlog_view.h"

#include <algorithm>
#include <cmath>

#include "effects/ruby_text.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/platform/input.h"
#include "engine/ui/label.h"
#include "story/backlog.h"
#include "story/story_ruby.h"

using engine::Input;
using engine::Key;

bool BacklogView::IsOpen() const { return layer && layer->ActiveInHierarchy(); }

void BacklogView::Open()
{
    if (!layer) return;
    layer->SetActive(true);
    atNewest = true;
    openedFrame = engine::Time::Frame();
    Layout();
}

void BacklogView::Close()
{
    if (layer) layer->SetActive(false);
}

void BacklogView::SetTextScale(float scale)
{
    if (scale == textScale) return;
    textScale = scale;
    // Cached heights are pixels at the old scale. While closed nothing is laid out here, because
    // Open does it with the cleared cache.
    heights.clear();
    if (IsOpen()) Layout();
}

void BacklogView::Update()
{
    if (!IsOpen()) return;
    // The wheel turn or key that opened it is not also a scroll.
    if (engine::Time::Frame() == openedFrame) return;
    // A page keeps one line of overlap: with 5 lines shown it moves 4, and with 0 or 1 shown it
    // still moves 1.
    const int page = int(std::max<size_t>(1, shownCount > 1 ? shownCount - 1 : 1));
    const float wheel = Input::WheelY();
    // A fine wheel step such as 0.3 rounds to 0, so at least one line is forced.
    if (wheel > 0) Scroll(std::max(1, int(std::lround(wheel))));
    if (wheel < 0) {
        if (atNewest)
            Close();
        else
            Scroll(std::min(-1, int(std::lround(wheel))));
    }
    if (Input::KeyDown(Key::Up)) Scroll(1);
    if (Input::KeyDown(Key::Down)) Scroll(-1);
    if (Input::KeyDown(Key::PageUp)) Scroll(page);
    if (Input::KeyDown(Key::PageDown)) Scroll(-page);
    if (Input::KeyDown(Key::Home)) ScrollToOldest();
    if (Input::KeyDown(Key::End)) ScrollToNewest();
}

void BacklogView::Scroll(int linesUp)
{
    if (!lines || lines->Size() == 0) return;
    const size_t n = lines->Size();
    for (; linesUp > 0 && first > 0 && last > 0; --linesUp) --last;
    for (; linesUp < 0 && last + 1 < n; ++linesUp) ++last;
    // Must be set before Layout, which would otherwise pull last back to the newest line.
    atNewest = last + 1 >= n;
    Layout();
}

void BacklogView::ScrollToOldest()
{
    if (!lines || lines->Size() == 0) return;
    last = 0;
    atNewest = lines->Size() == 1;
    Layout();
}

void BacklogView::ScrollToNewest()
{
    atNewest = true;
    Layout();
}

float BacklogView::EntryHeight(size_t index)
{
    const BacklogEntry& e = lines->Entries()[index];
    // Keyed by id, not index, because a full backlog drops its oldest line and shifts every index.
    if (auto it = heights.find(e.id); it != heights.end()) return it->second;
    size_t rows = 1;
    if (measure) {
        measure->fontSize = int(std::lround(kTextSize * textScale));
        measure->lineSpacing = std::round(kLinePitch * textScale);
        measure->SetText(Backlog::LabelText(e.serifu));
        rows = std::max<size_t>(1, measure->LineCount());
    }
    // Each part is rounded by itself so the sum matches the offsets Fill uses. At scale 1, a line
    // with a speaker and two rows takes 62 + 120 + 26 = 208.
    const float h = (e.speaker.empty() ? 0 : std::round(kNameHeight * textScale)) +
                    float(rows) * std::round(kLinePitch * textScale) + std::round(kGap * textScale);
    heights.emplace(e.id, h);
    return h;
}

// Sets everything that depends on the line or the scale, since the slot may have held another line
// before. The index must be below the backlog's size.
void BacklogView::Fill(Slot& slot, size_t index)
{
    const BacklogEntry& e = lines->Entries()[index];
    const float nameH = e.speaker.empty() ? 0 : std::round(kNameHeight * textScale);
    const float pitch = std::round(kLinePitch * textScale);
    const float width = area ? area->Size().x : 0;
    const float h = EntryHeight(index);
    if (slot.name) {
        slot.name->Object().SetActive(!e.speaker.empty());
        slot.name->fontSize = int(std::lround(kNameSize * textScale));
        slot.name->SetText(e.speakerSub.empty() ? e.speaker
                                                : e.speaker + "  <color=#8A7F8E>" + e.speakerSub + "</color>");
        slot.name->Object().Transform().TopLeft(0, 0, width, std::round(kNameRow * textScale));
    }
    if (slot.text) {
        slot.text->fontSize = int(std::lround(kTextSize * textScale));
        slot.text->lineSpacing = pitch;
        slot.text->SetText(Backlog::LabelText(e.serifu));
        slot.text->Object().Transform().TopLeft(0, nameH, width, h - nameH);
        if (slot.ruby) slot.ruby->SetReadings(SplitStoryRuby(e.serifu).readings);
    }
}

void BacklogView::Layout()
{
    const size_t n = lines ? lines->Size() : 0;
    if (emptyNote) emptyNote->Object().SetActive(n == 0);
    shownCount = 0;
    if (n == 0) {
        first = 1;
        last = 0;
        for (Slot& s : slots)
            if (s.root) s.root->SetActive(false);
        if (scrollThumb) scrollThumb->SetActive(false);
        return;
    }
    // Also brings last back into range when the backlog has shrunk since the previous layout.
    if (atNewest || last >= n) last = n - 1;
    const float room = area ? area->Size().y : 0;

    // Up from the bottom line while lines fit (at least one), then, at the oldest line, down
    // again to fill what is left.
    float used = 0;
    size_t count = 0;
    size_t top = last;
    for (;;) {
        const float h = EntryHeight(top);
        // The count test lets a line taller than the whole area still be shown. With room 600 and
        // lines of 148, four fit (592) and the fifth would make 740, so top steps back down to the
        // fourth.
        if (count > 0 && used + h > room) {
            ++top;
            break;
        }
        used += h;
        ++count;
        if (count == slots.size() || top == 0) break;
        --top;
    }
    first = top;
    while (first == 0 && last + 1 < n && count < slots.size() && used + EntryHeight(last + 1) <= room) {
        ++last;
        used += EntryHeight(last);
        ++count;
    }
    // Filling downwards may have reached the newest line, so the flag is worked out again.
    atNewest = last + 1 >= n;
    shownCount = count;

    // The newest lines sit on the bottom; the oldest, when they do not fill the view, at the top.
    float y = first == 0 ? 0 : room - used;
    for (size_t i = 0; i < slots.size(); ++i) {
        Slot& s = slots[i];
        if (!s.root) continue;
        const bool used = i < count;
        s.root->SetActive(used);
        if (!used) continue;
        const size_t index = first + i;
        const float h = EntryHeight(index);
        s.root->Transform().TopLeft(0, y, area ? area->Size().x : 0, h);
        Fill(s, index);
        y += h;
    }

    if (scrollThumb && scrollTrack) {
        const bool all = count >= n;
        scrollThumb->SetActive(!all);
        const float track = scrollTrack->Size().y;
        // The thumb never gets shorter than 48: a track of 800 with 5 of 100 lines shown would
        // give 40. With first at 95, the top is 752 * 95 / 95 = 752, so the thumb ends exactly at
        // the track's end.
        const float thumbH = std::max(48.0f, track * float(count) / float(n));
        const float top = n > count ? (track - thumbH) * float(first) / float(n - count) : 0;
        scrollThumb->Transform().TopLeft(0, top, scrollTrack->Size().x, thumbH);
    }
}

void BacklogView::DragStart(engine::Vec2 at) { dragY = at.y; }

void BacklogView::DragTo(engine::Vec2 at)
{
    // A finger pulling down brings older lines into view, as a list does.
    while (at.y - dragY >= kDragPixelsPerLine) {
        Scroll(1);
        // Moves the origin by whole steps and keeps the rest for the next call: a pull of 200
        // scrolls two lines and leaves 20.
        dragY += kDragPixelsPerLine;
    }
    while (dragY - at.y >= kDragPixelsPerLine) {
        Scroll(-1);
        dragY -= kDragPixelsPerLine;
    }
}

void BacklogDragSurface::OnPress(engine::Vec2 at)
{
    if (view) view->DragStart(at);
}

void BacklogDragSurface::OnDrag(engine::Vec2 at)
{
    if (view) view->DragTo(at);
}
