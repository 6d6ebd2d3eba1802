#pragma once
// Ruby (reading aids) for a Label: 今日は[天気:てんき]です is shown as 今日は天気です with
// てんき in a small "pf_ruby" label centred above 天気. Put it on the Label's object after the
// text is set: the markup is parsed when the component is enabled (or by SetRubyText), and
// every rebuild of the label's mesh moves the readings over their base characters. A reading
// whose base is not shown yet (a line still typing) stays hidden until it is.
//
// Markup that is not whole — no ':' after the '[', no ']' after the ':' — is left as text.
// Any number of annotations and any length of text are fine: the arrays grow.
//
// Readings given through SetRubyText or SetReadings are kept: hiding the label and showing it
// again brings them back (the markup is gone from the label's text by then). SetReadings serves
// a label whose text someone else writes, such as a line typed one character a frame.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/label.h"

namespace engine {
class SceneObject;
}

// One annotation: base characters num1..num2 of the cleaned text carry the reading txt.
// num2 is num1 - 1 when the base is empty.
struct ruby_data {
    int num1 = 0;
    int num2 = 0;
    std::string txt;
};

class ruby_text : public engine::Component, public engine::MeshModifier {
public:
    std::vector<engine::SceneObject*> ruby_txt;   // reading labels made for the current text
    std::vector<ruby_data> ruby_d;                // annotations found in the current text
    std::vector<engine::Vec2> mojipos;            // centre of each shown character, canvas pixels
    int ruby_alot = 0;                            // annotations in use
    // The base's font size the template's reading size is drawn for: a base drawn larger or
    // smaller (a larger text size) gets readings in proportion. 0: the template's size always.
    int baseFontSize = 0;

    ruby_text();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void ModifyMesh(std::vector<engine::Vertex>& glyphQuads) override;

    // Strips the markup and records an annotation per [base:reading], counting on from ruby_alot.
    std::string cut_ruby(std::string text);
    // Reads the character centres from the glyph quads and places the readings over them.
    void ModifyVertices(const std::vector<engine::Vertex>& vertices);
    // New text with markup: the old readings go, the new ones are made (parsed now when enabled,
    // on enable otherwise).
    void SetRubyText(std::string markup);
    // Readings for the label's text as another component writes it: num1..num2 count the
    // characters the label shows (colour tags take none). Each shows once its base is shown.
    void SetReadings(std::vector<ruby_data> readings);

private:
    void Apply(const std::string& markup);
    // Makes the reading labels of ruby_d[0..ruby_alot) over the ranges in `shown`.
    void MakeReadings();
    // Brings back what SetRubyText or SetReadings gave; Keep records it.
    void Restore();
    void Keep();
    void DestroyReadings();
    // Whether ruby_txt[i] still is one of our children (the scene may have reaped it).
    engine::SceneObject* Reading(int i) const;
    // Base ranges in displayed characters: colour tags take no quads.
    void MapToDisplayed(const std::string& cleaned);

    // The reading's font size for the base's size now (see baseFontSize).
    int ReadingFontSize(const engine::Label& base) const;

    std::vector<std::pair<int, int>> shown;
    int templateFontSize = 0;   // the reading template's own size, read off the first reading made

    // What SetRubyText or SetReadings gave, for Restore. keptText is the cleaned text the
    // readings belong to; keptForAnyText when the label's writer keeps them in step.
    bool kept = false;
    bool keepOnEnable = false;   // SetRubyText while disabled: keep what the enable parses
    bool keptForAnyText = false;
    std::string keptText;
    std::vector<ruby_data> keptData;
    std::vector<std::pair<int, int>> keptShown;
};
