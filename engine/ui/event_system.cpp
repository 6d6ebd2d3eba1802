#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/platform/input.h"
#include "engine/render/graphic.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"

namespace engine {

namespace {
// Half faded in: a player can see it and means to touch it.
constexpr float kShownAlpha = 0.5f;
// Frames land on 1/60 s steps; a settle time met to within this counts as met.
constexpr double kTimeSlack = 1e-6;
constexpr Rect kCanvas{0, 0, 1920, 1080};
// What a key press opens within this time gets the focus (the explanation after a 1-4 answer).
constexpr double kKeyOpensSeconds = 1.0;
// The ring stands this far outside the control, in the picture's 9-slice border.
constexpr float kRingOutset = 10, kRingBorder = 28;
constexpr size_t kHistoryDepth = 8;

Vec2 Centre(const Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

void Forget(std::vector<Selectable*>& list, const Selectable* s)
{
    list.erase(std::remove(list.begin(), list.end(), s), list.end());
}

bool BlocksRaycasts(const SceneObject& o)
{
    for (auto& c : o.Components())
        if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->Enabled() && !g->blocksRaycasts)
            return false;
    return true;
}

// Depth-first in draw order; the last hit is the topmost.
void Raycast(const SceneObject& o, Vec2 p, Graphic*& top)
{
    if (!o.ActiveSelf() || o.Destroyed() || !BlocksRaycasts(o)) return;
    for (auto& c : o.Components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->Enabled() && g->raycastTarget && g->HitTest(p))
            top = g;
    for (auto& child : o.Children()) Raycast(*child, p, top);
}
} // namespace

EventSystem::EventSystem(Scene& s) : scene(s) {}

Graphic* EventSystem::RaycastTop(Vec2 p) const
{
    Graphic* top = nullptr;
    for (auto& child : scene.Root().Children()) Raycast(*child, p, top);
    return top;
}

Selectable* EventSystem::SelectableAt(Vec2 p) const
{
    Graphic* hit = RaycastTop(p);
    if (!hit) return nullptr;
    for (const SceneObject* o = &hit->Object(); o; o = o->Parent())
        for (auto& c : o->Components())
            if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->IsActive()) return s;
    return nullptr;
}

void EventSystem::Register(Selectable* s)
{
    // Not seen shown yet: it settles from the end of the frame that showed it.
    s->shownSince = -1;
    if (std::find(selectables.begin(), selectables.end(), s) == selectables.end()) selectables.push_back(s);
}

void EventSystem::Unregister(Selectable* s)
{
    if (s->shownSince >= 0) NoteVanished(*s);
    s->shownSince = -1;
    selectables.erase(std::remove(selectables.begin(), selectables.end(), s), selectables.end());
    shownChanged = true;
    if (pressed == s) pressed = nullptr;
    if (keyFocus == s) {
        keyFocus = nullptr;
        lostFocus = s;   // hidden, not gone: it may be shown again
        focusLost = true;
    }
    if (focused == s) {
        focused = nullptr;
        s->OnBlur();
    }
}

void EventSystem::SetFocus(Selectable* s)
{
    if (s == focused) return;
    Selectable* old = focused;
    focused = nullptr;
    if (old) old->OnBlur();
    if (s && s->IsActive()) {
        focused = s;
        s->OnFocus();
    }
}

void EventSystem::NoteVanished(Selectable& s)
{
    vanished.push_back({s.Object().Transform().WorldRect(), Time::Now()});
}

void EventSystem::WatchShown()
{
    const double now = Time::Now();
    for (Selectable* s : selectables) {
        const bool shown = s->IsActive() && GroupAlpha(s->Object()) >= kShownAlpha;
        if (shown && s->shownSince < 0) {
            s->shownSince = now;
            shownChanged = true;
        }
        if (!shown && s->shownSince >= 0) {
            NoteVanished(*s);
            s->shownSince = -1;
            shownChanged = true;
        }
    }
    vanished.erase(std::remove_if(vanished.begin(), vanished.end(),
                                  [&](const Vanished& v) { return now - v.at >= settleSeconds - kTimeSlack; }),
                   vanished.end());
}

void EventSystem::Step()
{
    WatchShown();
    if (keyMode) {
        // A key opened something, or what had the focus went away (covered, hidden, moved off).
        const bool opened = shownChanged && Time::Now() - lastKeyUse <= kKeyOpensSeconds + kTimeSlack;
        // Covered, or switched off as something opened (an answered choice beside its
        // explanation): the focus has lost its place.
        if (keyFocus && (shownChanged || focusLost) && (!Reachable(*keyFocus) || (opened && !keyFocus->IsInteractable())))
            focusLost = true;
        // A focus that still stands keeps its place; a lost one, or none, takes what opened.
        // Next frame: what opened is laid out by then (grids lay out in their own Step).
        if (focusLost || (opened && !keyFocus)) {
            refocusPending = true;
            refocusLost = refocusLost || focusLost;
        }
    }
    shownChanged = false;
    focusLost = false;
    PlaceRing();
}

bool EventSystem::JustVacated(Vec2 p) const
{
    for (const Vanished& v : vanished)
        if (Time::Now() - v.at < settleSeconds - kTimeSlack && v.area.Contains(p)) return true;
    return false;
}

bool EventSystem::Settled(const Selectable& s, Vec2 p) const
{
    if (s.shownSince < 0 || Time::Now() - s.shownSince < settleSeconds - kTimeSlack) return false;
    return !JustVacated(p);
}

void EventSystem::PreUpdate()
{
    if (pressed && (!pressed->IsActive() || !pressed->IsInteractable())) {
        Selectable* s = pressed;
        pressed = nullptr;
        s->pressed = false;
        s->OnRelease(Input::PointerPosition());
    }
    Vec2 p = Input::PointerPosition();
    if (Input::PointerDown()) PointerDown(p);
    // A tap fed as down and up in one frame has no drag in between.
    if (pressed && !Input::PointerDown() && (Input::PointerHeld() || Input::PointerUp()) && p != lastDrag) {
        lastDrag = p;
        pressed->OnDrag(p);
    }
    if (Input::PointerUp()) PointerUp(p);
    for (int k = 0; k < int(Key::Count) && !keysUsed; ++k) keysUsed = Input::KeyDown(Key(k));
    if (refocusPending && keyMode) Refocus(refocusLost);
    refocusPending = refocusLost = false;
    NavigateKeys();
    // Index loop: a look refresh runs no game code, but stay safe if the list grows.
    for (size_t i = 0; i < selectables.size(); ++i) selectables[i]->RefreshLook();
}

void EventSystem::PointerDown(Vec2 p)
{
    // A touch: the player plays by touch again, and the ring goes until the next arrow key.
    keyMode = false;
    Selectable* hit = SelectableAt(p);
    if (focused && focused != hit) SetFocus(nullptr);
    // The touch belongs to the control under it, or to the one that just left that spot.
    if (hit || JustVacated(p)) Input::TakeTouch();
    if (!hit || !hit->IsInteractable() || !Settled(*hit, p)) return;
    pressed = hit;
    lastDrag = p;
    hit->pressed = true;
    hit->OnPress(p);
}

void EventSystem::PointerUp(Vec2 p)
{
    Selectable* s = pressed;
    if (!s) return;
    pressed = nullptr;
    s->pressed = false;
    s->OnRelease(p);
    // Back up from its pressed offset first: a tap on a button's top edge must still land on it.
    s->RefreshLook();
    // The release callback may have hidden it or turned it off.
    if (SelectableAt(p) != s || !s->IsActive() || !s->IsInteractable()) return;
    if (s->WantsFocus()) SetFocus(s);
    // Arrow keys go on from the control touched last.
    if (s->navigable) keyFocus = s;
    s->OnClick();
}

void EventSystem::OnObjectDestroyed(SceneObject& object)
{
    if (pressed && &pressed->Object() == &object) pressed = nullptr;
    if (focused && &focused->Object() == &object) focused = nullptr;
    if (keyFocus && &keyFocus->Object() == &object) {
        keyFocus = nullptr;
        focusLost = true;
    }
    if (lostFocus && &lostFocus->Object() == &object) lostFocus = nullptr;
    auto gone = [&object](const Selectable* s) { return &s->Object() == &object; };
    focusHistory.erase(std::remove_if(focusHistory.begin(), focusHistory.end(), gone), focusHistory.end());
    reachableThen.erase(std::remove_if(reachableThen.begin(), reachableThen.end(), gone), reachableThen.end());
    if (ring == &object) ring = nullptr;
    for (Selectable* s : selectables) s->ForgetObject(object);
}

bool EventSystem::Reachable(const Selectable& s) const
{
    if (!s.navigable || !s.IsActive() || GroupAlpha(s.Object()) < kShownAlpha) return false;
    const Vec2 c = Centre(s.Object().Transform().WorldRect());
    if (!kCanvas.Contains(c)) return false;
    return SelectableAt(c) == &s;
}

std::vector<Selectable*> EventSystem::ReachableNow() const
{
    std::vector<Selectable*> out;
    for (Selectable* s : selectables)
        if (Reachable(*s)) out.push_back(s);
    return out;
}

Rect EventSystem::FocusRect(const Selectable& s) const
{
    const SceneObject* area = s.focusArea ? s.focusArea : &s.Object();
    return area->Transform().WorldRect();
}

void EventSystem::FocusByKey(Selectable* s)
{
    keyFocus = s;
    reachableThen = ReachableNow();
    focusLandedAt = Time::Now();
}

void EventSystem::NavigateKeys()
{
    // A text field that has the typing keeps Left, Right and Enter; Up and Down leave it.
    static const std::pair<Key, NavDirection> kArrows[] = {
        {Key::Up, NavDirection::Up}, {Key::Down, NavDirection::Down},
        {Key::Left, NavDirection::Left}, {Key::Right, NavDirection::Right}};
    for (const auto& [key, dir] : kArrows) {
        if (!Input::KeyDown(key)) continue;
        if (focused && (key == Key::Left || key == Key::Right)) continue;
        if (focused) SetFocus(nullptr);
        Input::TakeKey(key);
        const bool wasShown = keyMode && keyFocus;
        keyMode = true;
        lastKeyUse = Time::Now();
        // The first arrow after touch play only shows where the focus is.
        if (!wasShown && keyFocus && Reachable(*keyFocus)) FocusByKey(keyFocus);
        else if (!keyFocus || !Reachable(*keyFocus) || !keyFocus->IsInteractable() || !keyFocus->OnMoveKey(dir))
            MoveFocus(dir);
    }
    if (Input::EscapeDown() && keyMode) lastKeyUse = Time::Now();
    for (Key key : {Key::Enter, Key::Space}) {
        if (!Input::KeyDown(key) || !keyMode || !keyFocus || focused) continue;
        PressByKey(*keyFocus, key);
    }
}

void EventSystem::MoveFocus(NavDirection dir)
{
    std::vector<Selectable*> open;
    for (Selectable* s : ReachableNow())
        if (s != keyFocus && s->IsInteractable()) open.push_back(s);
    std::vector<Rect> rects;
    for (Selectable* s : open) rects.push_back(s->Object().Transform().WorldRect());
    const bool from = keyFocus && Reachable(*keyFocus);
    const Rect start = from ? keyFocus->Object().Transform().WorldRect() : NavEntryPoint(dir, kCanvas);
    if (std::optional<size_t> i = NavTarget(start, dir, rects)) FocusByKey(open[*i]);
    else if (from) FocusByKey(keyFocus);   // nothing that way: stay
}

void EventSystem::Refocus(bool lost)
{
    Selectable* old = keyFocus ? keyFocus : lostFocus;
    lostFocus = nullptr;
    const std::vector<Selectable*> now = ReachableNow();
    // Reachable now and not when the focus last landed: just shown (a window opened) or
    // uncovered (one closed).
    std::vector<Selectable*> opened, uncovered;
    for (Selectable* s : now) {
        if (!s->IsInteractable() || std::find(reachableThen.begin(), reachableThen.end(), s) != reachableThen.end())
            continue;
        const bool justShown = s->shownSince >= focusLandedAt - kTimeSlack;
        (justShown ? opened : uncovered).push_back(s);
    }
    auto first = [](const std::vector<Selectable*>& list) {
        return *std::min_element(list.begin(), list.end(), [](const Selectable* a, const Selectable* b) {
            return ReadingOrderLess(a->Object().Transform().WorldRect(), b->Object().Transform().WorldRect());
        });
    };
    // Back where the player was before something covered or hid it, when that is on screen
    // again: among what just opened (a dialog shown again), else anywhere once nothing did.
    auto restore = [this](const std::vector<Selectable*>& among) {
        for (size_t i = focusHistory.size(); i-- > 0;) {
            Selectable* back = focusHistory[i];
            if (std::find(among.begin(), among.end(), back) == among.end()) continue;
            focusHistory.resize(i);
            FocusByKey(back);
            return true;
        }
        return false;
    };
    if (!opened.empty()) {
        if (restore(opened)) return;
        if (old) {
            Forget(focusHistory, old);
            focusHistory.push_back(old);
            if (focusHistory.size() > kHistoryDepth) focusHistory.erase(focusHistory.begin());
        }
        FocusByKey(first(opened));
        return;
    }
    if (!lost) return;
    if (restore(now)) return;
    if (!uncovered.empty()) {
        FocusByKey(first(uncovered));
        return;
    }
    keyFocus = nullptr;
    reachableThen = now;
    focusLandedAt = Time::Now();
}

bool EventSystem::PressByKey(Selectable& s, Key key)
{
    if (!Reachable(s)) return false;
    Input::TakeKey(key);
    keyMode = true;
    lastKeyUse = Time::Now();
    if (!s.IsInteractable()) return false;
    if (s.shownSince < 0 || Time::Now() - s.shownSince < settleSeconds - kTimeSlack) return false;
    if (s.navigable && keyFocus != &s) FocusByKey(&s);
    if (s.WantsFocus()) SetFocus(&s);
    s.OnClick();
    return true;
}

void EventSystem::PlaceRing()
{
    const bool show = keyMode && keyFocus && keyFocus->IsActive();
    if (!show) {
        if (ring && ring->ActiveSelf()) ring->SetActive(false);
        return;
    }
    if (!ring) {
        // Made at the first key, so a touch player's scene stays as it was built.
        ring = scene.CreateObject("FocusRing");
        Image* picture = ring->AddComponent<Image>();
        picture->picture = "ui/focus_ring.svg";
        picture->type = Image::Type::Sliced;
        for (float& b : picture->border) b = kRingBorder;
        picture->raycastTarget = false;
    }
    // Over everything: the last object drawn.
    SceneObject& root = scene.Root();
    if (ring->SiblingIndex() + 1 != root.ChildCount()) ring->SetSiblingIndex(root.ChildCount() - 1);
    const Rect r = FocusRect(*keyFocus);
    ring->Transform().TopLeft(r.x - kRingOutset, r.y - kRingOutset, r.w + 2 * kRingOutset, r.h + 2 * kRingOutset);
    if (!ring->ActiveSelf()) ring->SetActive(true);
}

} // namespace engine
