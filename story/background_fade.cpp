#include "story/background_fade.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"

namespace {

bool InUse(const BackgroundFade::Layer& l) { return l.picture && l.group && !l.picture->picture.empty() && l.group->alpha > 0; }

void Clear(const BackgroundFade::Layer& l)
{
    if (l.group) l.group->alpha = 0;
    if (l.picture) l.picture->picture.clear();
}

} // namespace

std::vector<BackgroundFade::Layer> BackgroundFade::Layers() const
{
    std::vector<Layer> all{{previous, group}};
    for (const Layer& l : older)
        if (l.picture && l.group) all.push_back(l);
    return all;
}

void BackgroundFade::Show(const std::string& picture)
{
    if (!background) return;
    const std::string old = background->picture;
    background->picture = picture;
    if (old == picture || old.empty() || !previous || !group || seconds <= 0) return;
    std::vector<Layer> layers = Layers();
    if (InUse(layers.back())) {
        // Every layer in use: either the topmost copy falls off or the picture under them all
        // is swapped for the new one. Whichever shows less now changes less.
        float under = 1;
        for (const Layer& l : layers) under *= 1 - l.group->alpha;
        if (under <= layers.back().group->alpha) {
            GetScene().KeepAwake();
            return;
        }
    }
    // Each fading copy moves one layer up, keeping its opacity.
    for (size_t i = layers.size() - 1; i > 0; --i) {
        const Layer& below = layers[i - 1];
        if (InUse(below)) {
            layers[i].picture->picture = below.picture->picture;
            layers[i].group->alpha = below.group->alpha;
        } else {
            Clear(layers[i]);
        }
    }
    previous->picture = old;
    group->alpha = 1.0f;
    GetScene().KeepAwake();
}

void BackgroundFade::Finish()
{
    for (const Layer& l : Layers()) Clear(l);
}

bool BackgroundFade::Fading() const { return FadingLayers() > 0; }

int BackgroundFade::FadingLayers() const
{
    // Asked every frame: the layers are counted in place, with no list built.
    if (!previous || !group) return 0;
    int n = InUse({previous, group}) ? 1 : 0;
    for (const Layer& l : older) n += InUse(l) ? 1 : 0;
    return n;
}

void BackgroundFade::Update()
{
    if (!Fading()) return;
    for (const Layer& l : Layers()) {
        if (!InUse(l)) continue;
        l.group->alpha = std::max(0.0f, l.group->alpha - engine::Time::Delta() / seconds);
        // Cleared once gone, so a finished fade draws nothing and costs the dirty renderer nothing.
        if (l.group->alpha <= 0) Clear(l);
    }
    GetScene().KeepAwake();
}
