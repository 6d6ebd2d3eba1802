/*
 * Paints a label's glyph vertices in two colours while its mesh is rebuilt, and asks for another
 * rebuild once either colour differs from the pair last painted.
 */
#include "effects/gradation_controller.h"

#include "engine/core/scene_object.h"

void GradationController::ModifyMesh(std::vector<engine::Vertex>& glyphQuads)
{
    if (!IsActive()) return;
    appliedTop = colorTop.ToColor();
    appliedBottom = colorBottom.ToColor();
    Gradation(glyphQuads);
}

void GradationController::Update()
{
    // The label keys its mesh on its own fields only: tell it when our colours moved.
    if (colorTop.ToColor() == appliedTop && colorBottom.ToColor() == appliedBottom) return;
    if (auto* label = Object().GetComponent<engine::Label>()) label->SetVerticesDirty();
}

void GradationController::Gradation(std::vector<engine::Vertex>& vertices) const
{
    const engine::Color top = colorTop.ToColor(), bottom = colorBottom.ToColor();
    for (size_t i = 0; i < vertices.size(); ++i) {
        // Six vertices make one glyph: vertex 7 gives 1 and takes the top colour, vertex 9 gives 3
        // and takes the bottom.
        size_t m = i % 6;
        vertices[i].color = (m == 0 || m == 1 || m == 5) ? top : bottom;
    }
}
