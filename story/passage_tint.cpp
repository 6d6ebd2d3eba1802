#include "story/passage_tint.h"

void PassageTint::ModifyMesh(std::vector<engine::Vertex>& glyphQuads)
{
    if (!IsActive()) return;
    for (engine::Vertex& v : glyphQuads) {
        engine::Color& c = v.color;
        // Alpha stays: the label's and the tag's opacity still apply.
        if (c.r == from.r && c.g == from.g && c.b == from.b) c = {to.r, to.g, to.b, c.a};
    }
}
