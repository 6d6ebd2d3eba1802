#include "effects/effects_scene.h"

#include "engine/anim/particle_system.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/label.h"

using namespace engine;

namespace {

// The reading label ruby_text clones over marked words: 20 px under the story text's 44 px, so it
// fits the band above a 64 px line. ruby_text gives it the base label's colours.
void BuildRubyTemplate(SceneObject& root)
{
    root.Transform().Place({0.5f, 0.5f}, {0, 0}, {640, 30});
    Label* label = root.AddComponent<Label>();
    label->fontSize = 20;
    label->alignment = TextAnchor::MiddleCenter;
    label->wrap = false;
    label->raycastTarget = false;
    // Hidden until the base label's mesh says where the reading goes.
    CanvasGroup* group = root.AddComponent<CanvasGroup>();
    group->alpha = 0;
    group->blocksRaycasts = false;
    group->interactable = false;
}

// The quiz clear firework: a gold burst with a few sakura sparks and a short white-gold flash
// at its heart and a fall of glitter, about 1.6 s, then the object removes itself. The
// celebration's look (effects/firework_style) adds a rising shell, crackle and a second hue.
void BuildYellowFirework(SceneObject& root)
{
    root.Transform().Place({0.5f, 0.5f}, {0, 0}, {8, 8});

    ParticleSystem* burst = root.AddComponent<ParticleSystem>();
    burst->burstCount = 80;
    burst->lifetimeMin = 1.15f;
    burst->lifetimeMax = 1.55f;
    burst->speedMin = 420;
    burst->speedMax = 640;
    burst->emitRadius = 6;
    burst->gravity = 230;
    burst->drag = 1.8f;
    burst->startSize = 17;
    burst->endSize = 7;
    burst->startColor = Color::Hex(0xFFE27A);
    burst->endColor = Color::Hex(0xF6B26B, 0);     // evening orange as it dies
    burst->accentShare = 0.16f;
    burst->accentStartColor = Color::Hex(0xF4A7B9);   // sakura
    burst->accentEndColor = Color::Hex(0xD9587A, 0);  // deep rose
    burst->glow = 3.2f;
    burst->glowAlpha = 0.3f;
    burst->trailLength = 7;
    burst->trailSpacing = 0.012f;
    burst->sparkle = 0.6f;

    // The bang: a bright white-gold bloom that is gone before the sparks slow down.
    ParticleSystem* flash = root.AddComponent<ParticleSystem>();
    flash->burstCount = 3;
    flash->lifetimeMin = 0.16f;
    flash->lifetimeMax = 0.24f;
    flash->speedMin = 0;
    flash->speedMax = 20;
    flash->gravity = 0;
    flash->drag = 0;
    flash->startSize = 90;
    flash->endSize = 150;
    flash->startColor = Color::Hex(0xFFFBE8);
    flash->endColor = Color::Hex(0xFFE27A, 0);
    flash->glow = 1.8f;
    flash->glowAlpha = 0.5f;

    // The sparkle fall: glints left hanging where the burst was, drifting down and twinkling out.
    ParticleSystem* glitter = root.AddComponent<ParticleSystem>();
    glitter->burstCount = 36;
    glitter->lifetimeMin = 1.1f;
    glitter->lifetimeMax = 1.6f;
    glitter->speedMin = 10;
    glitter->speedMax = 60;
    glitter->emitRadius = 230;
    glitter->gravity = 140;
    glitter->drag = 2.5f;
    glitter->startSize = 7;
    glitter->endSize = 3;
    glitter->startColor = Color::Hex(0xFFF3C4);
    glitter->endColor = Color::Hex(0xFFE27A, 0);
    glitter->glow = 2.4f;
    glitter->glowAlpha = 0.4f;
    glitter->sparkle = 1.0f;

    // Played by the celebration's look only (none in the template): the shell rising to the
    // burst, the crackle of white flashes where the sparks die, and a second burst of another
    // hue inside the first.
    ParticleSystem* shell = root.AddComponent<ParticleSystem>();
    shell->burstCount = 0;
    shell->gravity = 0;
    shell->drag = 2.2f;
    shell->spreadDegrees = 0;
    shell->startSize = 12;
    shell->endSize = 8;
    shell->startColor = Color::Hex(0xFFF3C4);
    shell->endColor = Color::Hex(0xFFE27A, 200);
    shell->glow = 2.6f;
    shell->glowAlpha = 0.35f;
    shell->trailLength = 14;
    shell->trailSpacing = 0.016f;
    shell->sparkle = 0.3f;

    ParticleSystem* crackle = root.AddComponent<ParticleSystem>();
    crackle->burstCount = 0;
    crackle->lifetimeMin = 0.08f;
    crackle->lifetimeMax = 0.26f;
    crackle->speedMin = 0;
    crackle->speedMax = 40;
    crackle->gravity = 80;
    crackle->drag = 1;
    crackle->startSize = 14;
    crackle->endSize = 4;
    crackle->startColor = Color::Hex(0xFFFBE8);
    crackle->endColor = Color::Hex(0xFFE27A, 0);
    crackle->glow = 2.2f;
    crackle->glowAlpha = 0.45f;
    crackle->sparkle = 1.0f;

    ParticleSystem* pistil = root.AddComponent<ParticleSystem>();
    pistil->burstCount = 0;
    pistil->lifetimeMin = 0.8f;
    pistil->lifetimeMax = 1.1f;
    pistil->speedMin = 150;
    pistil->speedMax = 230;
    pistil->gravity = 160;
    pistil->drag = 1.8f;
    pistil->startSize = 15;
    pistil->endSize = 6;
    pistil->glow = 2.6f;
    pistil->glowAlpha = 0.32f;
    pistil->trailLength = 3;
    pistil->trailSpacing = 0.015f;
    pistil->sparkle = 0.5f;
}

} // namespace

void BuildEffectsScene(Scene&)
{
    Scene::RegisterTemplate("pf_ruby", BuildRubyTemplate);
    Scene::RegisterTemplate("fireworkYellowParticle", BuildYellowFirework);
}
