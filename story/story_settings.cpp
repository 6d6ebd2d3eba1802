/*
 * Loads the reading settings from the stored preferences and writes each change back at once. Load
 * starts from the struct's defaults and lets Stored replace a field only with a value that passes
 * its check, so one bad entry leaves the others alone. The setters change the field in memory and
 * the stored key together.
 */
#include "story/story_settings.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/prefs.h"
#include "game/game_state.h"

namespace {

// The stored int under key when it passes `valid`, else nullopt (logged when present).
template <class Valid>
std::optional<int> Stored(const char* key, Valid valid)
{
    // GetInt is asked only after HasKey, so a first start with nothing stored logs nothing.
    if (!engine::Prefs::HasKey(key)) return std::nullopt;
    const int v = engine::Prefs::GetInt(key);
    if (valid(v)) return v;
    engine::Log::Line(std::string("settings: stored \"") + key + "\" is " + std::to_string(v) +
                      ", not a value it takes; using the default");
    return std::nullopt;
}

bool IsTextSize(int v)
{
    return std::find(StorySettings::kTextSizes.begin(), StorySettings::kTextSizes.end(), v) !=
           StorySettings::kTextSizes.end();
}

} // namespace

StorySettings StorySettings::Load()
{
    namespace k = game::keys;
    StorySettings s;
    // The range must cover the TextSpeed enumerators exactly, because the number is cast straight
    // to the enum.
    if (auto v = Stored(k::textSpeed, [](int x) { return x >= 0 && x <= 3; })) s.textSpeed = TextSpeed(*v);
    if (auto v = Stored(k::autoAdvance, [](int x) { return x == 0 || x == 1; })) s.autoAdvance = *v == 1;
    if (auto v = Stored(k::skipReadLines, [](int x) { return x == 0 || x == 1; })) s.skipReadLines = *v == 1;
    if (auto v = Stored(k::textSize, IsTextSize)) s.textSize = *v;
    return s;
}

void StorySettings::SetTextSpeed(TextSpeed speed)
{
    textSpeed = speed;
    engine::Prefs::SetInt(game::keys::textSpeed, int(speed));
}

void StorySettings::SetAutoAdvance(bool on)
{
    autoAdvance = on;
    engine::Prefs::SetInt(game::keys::autoAdvance, on ? 1 : 0);
}

void StorySettings::SetSkipReadLines(bool on)
{
    skipReadLines = on;
    engine::Prefs::SetInt(game::keys::skipReadLines, on ? 1 : 0);
}

void StorySettings::SetTextSize(int percent)
{
    // Refused before the field or the store is touched; 115 is taken, 120 is not.
    if (!IsTextSize(percent)) {
        engine::Log::Line("settings: text size " + std::to_string(percent) + " % is not offered; kept " +
                          std::to_string(textSize) + " %");
        return;
    }
    textSize = percent;
    engine::Prefs::SetInt(game::keys::textSize, percent);
}
