#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/platform/input.h"
#include "engine/render/graphic.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/selectable.h"

namespace engine {

namespace {
// Half faded in: a player can see it and means to touch it.
constexpr float kShownAlpha = 0.5f;
// Frames land on 1/60 s steps; a settle time met to within this counts as met.
constexpr double kTimeSlack = 1e-6;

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
    if (pressed == s) pressed = nullptr;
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
        if (shown && s->shownSince < 0) s->shownSince = now;
        if (!shown && s->shownSince >= 0) {
            NoteVanished(*s);
            s->shownSince = -1;
        }
    }
    vanished.erase(std::remove_if(vanished.begin(), vanished.end(),
                                  [&](const Vanished& v) { return now - v.at >= settleSeconds - kTimeSlack; }),
                   vanished.end());
}

void EventSystem::Step() { WatchShown(); }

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
    // Index loop: a look refresh runs no game code, but stay safe if the list grows.
    for (size_t i = 0; i < selectables.size(); ++i) selectables[i]->RefreshLook();
}

void EventSystem::PointerDown(Vec2 p)
{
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
    s->OnClick();
}

void EventSystem::OnObjectDestroyed(SceneObject& object)
{
    if (pressed && &pressed->Object() == &object) pressed = nullptr;
    if (focused && &focused->Object() == &object) focused = nullptr;
    for (Selectable* s : selectables) s->ForgetObject(object);
}

} // namespace engine
