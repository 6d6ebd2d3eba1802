#pragma once
// Registers the text-effect templates: "pf_ruby" (the reading label that ruby_text clones).
// Call it before any builder that makes ruby labels.
namespace engine {
class Scene;
}

void BuildEffectsScene(engine::Scene& scene);
