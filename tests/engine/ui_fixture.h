#pragma once
// A tiny UI scene for widget tests: flat boxes as raycast targets, frames of exactly 1/60 s,
// and pointer gestures fed through the real Input snapshot and EventSystem.
#include <string>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/platform/input.h"
#include "engine/render/graphic.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"

#include <ostream>

namespace engine {
// Readable failure messages for the canvas types.
inline void PrintTo(const Vec2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(const Rect& r, std::ostream* os) { *os << "{" << r.x << ", " << r.y << ", " << r.w << " x " << r.h << "}"; }
inline void PrintTo(const Color& c, std::ostream* os)
{
    *os << "rgba(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
} // namespace engine

namespace uitest {

using namespace engine;

// Draws its rectangle in its colour; stands in for Image where the picture does not matter.
struct Box : Graphic {
    void Draw(DrawList& out, const DrawContext& ctx) override
    {
        out.AddRect(Object().Transform().WorldRect(), color.WithAlpha(ctx.alpha));
    }
};

struct UiScene {
    Scene scene;

    UiScene()
    {
        Time::Reset();
        Input::Reset();
        Scene::SetCurrent(&scene);
    }
    ~UiScene() { Input::Reset(); }

    void Frame()
    {
        Time::BeginFrame(Time::Now() + 1.0 / 60);
        scene.RunFrame();
        Input::BeginFrame();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Waits first, as a player does, for a control that has just appeared under the point to
    // settle (DownNow is the impatient finger).
    void Down(Vec2 p)
    {
        auto& events = scene.System<EventSystem>();
        for (int i = 0; i < 120; ++i) {
            Selectable* s = events.SelectableAt(p);
            if (!s || events.Settled(*s, p)) break;
            Frame();
        }
        DownNow(p);
    }
    void DownNow(Vec2 p) { Input::FeedPointerDown(p); Frame(); }
    void Move(Vec2 p) { Input::FeedPointerMove(p); Frame(); }
    void Up(Vec2 p) { Input::FeedPointerUp(p); Frame(); }
    // Down and up on separate frames, as a finger does.
    void Tap(Vec2 p) { Down(p); Up(p); }
    void TapNow(Vec2 p) { DownNow(p); Up(p); }

    // A box at a top-left rectangle of its parent (the canvas when null).
    SceneObject* AddBox(const std::string& name, Rect r, SceneObject* parent = nullptr)
    {
        Scene::BuildScope build(scene);
        SceneObject* o = scene.CreateObject(name, parent);
        o->Transform().TopLeft(r.x, r.y, r.w, r.h);
        o->AddComponent<Box>();
        return o;
    }
    Button* AddButton(const std::string& name, Rect r, int* clicks, SceneObject* parent = nullptr)
    {
        Scene::BuildScope build(scene);
        SceneObject* o = AddBox(name, r, parent);
        auto* b = o->AddComponent<Button>();
        if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
};

} // namespace uitest
