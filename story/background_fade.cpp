#include "story/background_fade.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"

void BackgroundFade::Show(const std::string& picture)
{
    if (!background) return;
    const std::string old = background->picture;
    background->picture = picture;
    if (old == picture || old.empty() || !previous || !group || seconds <= 0) return;
    // A change during a fade starts again from the picture now under the copy: the player sees
    // the copy fade a little quicker rather than a jump.
    previous->picture = old;
    group->alpha = 1.0f;
    GetScene().KeepAwake();
}

void BackgroundFade::Finish()
{
    if (group) group->alpha = 0;
    if (previous) previous->picture.clear();
}

bool BackgroundFade::Fading() const { return group && group->alpha > 0 && previous && !previous->picture.empty(); }

void BackgroundFade::Update()
{
    if (!Fading()) return;
    group->alpha = std::max(0.0f, group->alpha - engine::Time::Delta() / seconds);
    // Cleared once gone, so a finished fade draws nothing and costs the dirty renderer nothing.
    if (group->alpha <= 0) previous->picture.clear();
    GetScene().KeepAwake();
}
