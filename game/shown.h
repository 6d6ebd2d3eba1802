#pragma once
// Showing and hiding scene objects the managers hold as possibly unset fields (a scene built
// without some part leaves them null). One meaning per name:
//   SetShown   switch an object (or a button's object) on or off; a null one is left alone
//   OnScreen   on and every parent on: the player can see it
//   SelfShown  its own switch is on, whatever its parents are (a window kept open under a
//              hidden layer still counts)
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"

namespace game {

inline void SetShown(engine::SceneObject* o, bool on)
{
    if (o) o->SetActive(on);
}

inline void SetShown(engine::Button* b, bool on)
{
    if (b) b->Object().SetActive(on);
}

inline bool OnScreen(const engine::SceneObject* o) { return o && o->ActiveInHierarchy(); }

inline bool SelfShown(const engine::SceneObject* o) { return o && o->ActiveSelf(); }

} // namespace game
