#pragma once
// Registers the text-effect and celebration templates: "pf_ruby" (the reading label that
// ruby_text clones) and "fireworkYellowParticle" (the quiz clear firework). Call it before
// any builder that makes ruby labels or fireworks.
namespace engine {
class Scene;
}

void BuildEffectsScene(engine::Scene& scene);
