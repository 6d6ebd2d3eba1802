/*
 * Each enable with a group sets its alpha: 1 at first, later 0 with a tween up.
 */
#include "story/stage_entrance.h"

#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"

void StageEntrance::OnEnable()
{
    if (!group) return;
    if (!built) {
        built = true;
        group->alpha = 1;
        return;
    }
    group->alpha = 0;
    engine::FadeTo(group, 1, seconds, engine::Ease::OutSine);
}
