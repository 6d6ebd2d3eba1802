#pragma once
// Story text is ink on the paper panel, and the script's yellow passages ("[...]", tagged
// <color=yellow>) would be pale yellow on cream: unreadable. On a story label this draws the
// glyphs the tags made pure yellow in a deep golden yellow instead, which still reads as the
// highlight and keeps 3:1 against the paper. Only the drawn colour changes; the label's text
// and tags stay as the script engine wrote them.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/label.h"

class PassageTint : public engine::Component, public engine::MeshModifier {
public:
    engine::Color from = engine::Color::Hex(0xFFFF00);   // the rich-text "yellow"
    engine::Color to = engine::Color::Hex(0xB98500);

    void ModifyMesh(std::vector<engine::Vertex>& glyphQuads) override;
};
