/*
 * Shrinks or grows a label's font to the largest offered percentage that its box can hold. Enabled
 * components register with the scene's step, which calls Apply on each; Apply captures the built
 * sizes once, then tries sizes through SizeTo and Fits. Results are cached against chosen size,
 * text and box, so unchanged labels are not measured again.
 */
#include "story/follows_text_size.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/ui/label.h"
#include "game/expect.h"
#include "game/shown.h"
#include "story/game_manager.h"
#include "story/reading_controls.h"

namespace {

int ChosenTextSize()
{
    const GameManager* gm = GameManager::ins;
    HS_EXPECT_OR(gm, 100, "no GameManager: BuildStoryScene must run before the text that follows its size");
    return gm->readingControls ? gm->readingControls->settings.textSize : 100;
}

} // namespace

void FollowsTextSize::SizeTo(int percent)
{
    // Scaled from the built values, never the current ones, so repeated sizing cannot drift: built
    // size 30 at 125 percent gives 37.5, rounded to 38.
    shownSize = percent;
    label->fontSize = int(std::lround(float(builtSize) * float(percent) / 100.0f));
    label->lineSpacing = builtSpacing > 0 ? std::round(builtSpacing * float(percent) / 100.0f) : 0;
}

bool FollowsTextSize::Fits(const engine::Rect& box)
{
    // Measures the label as it is sized now, so SizeTo must run first; a wrapping label is judged
    // by height alone.
    const engine::Vec2 need = label->PreferredSize();
    constexpr float kSlack = 0.5f;
    return need.y <= box.h + kSlack && (label->wrap || need.x <= box.w + kSlack);
}

void FollowsTextSize::OnEnable() { GetScene().System<FollowsTextSizeStep>().Add(this); }

void FollowsTextSize::OnDisable() { GetScene().System<FollowsTextSizeStep>().Remove(this); }

void FollowsTextSizeStep::Add(FollowsTextSize* f)
{
    if (std::find(shown.begin(), shown.end(), f) == shown.end()) shown.push_back(f);
}

void FollowsTextSizeStep::Remove(FollowsTextSize* f) { shown.erase(std::remove(shown.begin(), shown.end(), f), shown.end()); }

void FollowsTextSizeStep::Step()
{
    // Index loop: sizing runs no game code, but stay safe if the list changes.
    for (size_t i = 0; i < shown.size(); ++i) shown[i]->Apply();
}

void FollowsTextSize::Apply()
{
    if (!label) {
        label = Object().GetComponent<engine::Label>();
        if (!label) return;
        builtSize = label->fontSize;
        builtSpacing = label->lineSpacing;
    }
    // A local copy, cut at keepAbove's top: y 100, height 200 and a top at 250 leave height 150.
    engine::Rect box = Object().Transform().WorldRect();
    if (game::OnScreen(keepAbove)) {
        const float top = keepAbove->Transform().WorldRect().y;
        if (top > box.y && top < box.Bottom()) box.h = top - box.y;
    }
    const int chosen = ChosenTextSize();
    // The box is compared after the cut, so showing or hiding keepAbove also triggers a new
    // choice.
    if (chosen == chosenFor && label->Text() == textFor && box == boxFor) return;
    chosenFor = chosen;
    textFor = label->Text();
    boxFor = box;
    // The offered sizes from the chosen one down; the built size stands whatever it holds.
    for (auto it = StorySettings::kTextSizes.rbegin(); it != StorySettings::kTextSizes.rend(); ++it) {
        if (*it > chosen) continue;
        SizeTo(*it);
        if (*it <= 100 || Fits(box)) return;
    }
    // Reached only when no offered size is at or below the chosen one.
    SizeTo(100);
}
