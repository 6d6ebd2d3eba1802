#include "story/continue_mark.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/label.h"
#include "game/expect.h"
#include "story/game_manager.h"

namespace {

// The title prompt's blink: a triangle wave of 0.75 × t, sampled 15 times a second.
constexpr double kBlinkSteps = 15.0;
constexpr float kGap = 10;   // px between the last character and the mark
// Glyph boxes of one line differ in their bottoms (a full stop sits higher than a Hangul syllable);
// lines are a whole pitch apart, so anything closer than this is the same line.
constexpr float kSameLine = 16;

float Blink(double t)
{
    const double s = 0.75 * std::floor(t * kBlinkSteps) / kBlinkSteps;
    const double x = std::fmod(s, 2.0);
    return float(x <= 1.0 ? x : 2.0 - x);
}

} // namespace

void ContinueMark::Start()
{
    if (mark) mark->Object().SetActive(false);
}

bool ContinueMark::Waiting(const engine::Label& line)
{
    const GameManager* gm = GameManager::ins;
    HS_EXPECT_OR(gm, false, "no GameManager: the continue mark is built by BuildStoryScene with it");
    // The touch gate also opens when a character's move ends, which can be before the line has
    // typed out: a touch then finishes the line, so the mark waits for the typing too.
    return gm->progress == GameManager::Progress::play && gm->isCanTouch && !gm->LineTyping() &&
           !gm->WaitingForTouch() &&
           line.Object().ActiveInHierarchy() && line.DisplayedText().find_first_not_of(" \n") != std::string::npos;
}

void ContinueMark::Update()
{
    if (!text || !mark) return;
    const bool want = Waiting(*text);
    if (want) {
        // After the last character of the bottom line of the text, every frame: the text can still
        // change while the gate is open (a panel rewritten under the mark).
        const std::vector<engine::Vertex>& quads = text->GlyphQuads();
        float bottom = -1e9f, right = 0, top = 0;
        for (size_t i = 0; i + 5 < quads.size(); i += 6) {
            float qTop = quads[i].position.y, qBottom = qTop, qRight = quads[i].position.x;
            for (size_t k = i; k < i + 6; ++k) {
                qTop = std::min(qTop, quads[k].position.y);
                qBottom = std::max(qBottom, quads[k].position.y);
                qRight = std::max(qRight, quads[k].position.x);
            }
            if (qBottom > bottom + kSameLine) {
                bottom = qBottom;
                top = qTop;
                right = qRight;
            } else if (qBottom > bottom - kSameLine) {
                right = std::max(right, qRight);
                top = std::min(top, qTop);
                bottom = std::max(bottom, qBottom);
            }
        }
        if (quads.empty()) return;
        engine::RectTransform& t = mark->Object().Transform();
        const engine::Vec2 size = t.sizeDelta;
        t.SetWorldPosition({right + kGap + size.x * 0.5f, (top + bottom) * 0.5f});
    }
    if (want != shown) {
        shown = want;
        mark->Object().SetActive(want);
    }
    if (shown && group) group->alpha = Blink(engine::Time::Now());
}

double ContinueMark::NextWake() const
{
    if (!shown || !group) return kNoWake;
    return (std::floor(engine::Time::Now() * kBlinkSteps) + 1) / kBlinkSteps;
}
