#pragma once
// Colours a label's glyphs from a top colour to a bottom colour (title logos, chapter
// headings). Put it on the Label's object; it works on the label's glyph quads, so colour
// tags inside the text are painted over. Changing a colour at run time is picked up on the
// next frame.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/label.h"

// A colour as the editor gives it: four floats in 0..1.
struct GradationColor {
    float r = 1, g = 1, b = 1, a = 1;
    engine::Color ToColor() const { return engine::Color::FromFloat(r, g, b, a); }
};

class GradationController : public engine::Component, public engine::MeshModifier {
public:
    GradationColor colorTop;
    GradationColor colorBottom;

    void ModifyMesh(std::vector<engine::Vertex>& glyphQuads) override;
    void Update() override;
    // Recolours in place: vertices 0, 1, 5 of each quad take colorTop, 2, 3, 4 colorBottom.
    void Gradation(std::vector<engine::Vertex>& vertices) const;

private:
    engine::Color appliedTop = engine::Color::White(), appliedBottom = engine::Color::White();
};
