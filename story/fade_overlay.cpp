/*
 * Eases an overlay's alpha towards the animator's current state a little each frame, and blocks
 * touches as soon as either that state or the close flag asks for it.
 */
#include "story/fade_overlay.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/canvas_group.h"

void FadeOverlay::Update()
{
    if (!animator || !group) return;
    const float target = animator->CurrentState() == "closed" ? 1.0f : 0.0f;
    if (group->alpha != target) {
        // With seconds at 0.4 and a frame of 0.02, alpha moves 0.05, so a full fade takes 20
        // frames. Zero or negative seconds jump at once.
        const float step = seconds > 0 ? engine::Time::Delta() / seconds : 1.0f;
        // Clamping lands exactly on the target, which ends the inequality above and with it the
        // KeepAwake calls.
        group->alpha = target > group->alpha ? std::min(target, group->alpha + step)
                                             : std::max(target, group->alpha - step);
        GetScene().KeepAwake();
    }
    // Blocks from the moment it is told to close, not once the close has begun: a touch in
    // between must not reach what is under it.
    group->blocksRaycasts = target > 0 || animator->GetBool("isFadeOutClose");
}

std::shared_ptr<const engine::AnimatorController> FadeOverlay::Controller()
{
    static const std::shared_ptr<const engine::AnimatorController> controller =
        engine::ParseAnimatorController("bool isFadeOutClose\n"
                                        "state open clip=open loop length=1\n"
                                        "state closed clip=closed loop length=1\n"
                                        "default open\n"
                                        "transition open -> closed when isFadeOutClose\n"
                                        "transition closed -> open when !isFadeOutClose\n",
                                        "fade overlay");
    return controller;
}
