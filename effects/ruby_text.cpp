#include "effects/ruby_text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/font.h"
#include "engine/ui/canvas_group.h"
#include "engine/text/rich_text.h"
#include "engine/text/utf8.h"

namespace {

// Room the arrays start with; they grow past it when a text needs more.
constexpr size_t kAnnotations = 10;
constexpr size_t kCharacters = 200;

// Markers for the colour-tag mapping, from the private-use area so no text has them.
constexpr char32_t kBaseStart = 0xE000;
constexpr char32_t kBaseEnd = 0xE001;

// A reading is shown or hidden through its CanvasGroup so that nothing is activated while the
// label draws; without one, the object's active flag does it.
void ShowReading(engine::SceneObject& reading, bool show)
{
    if (auto* group = reading.GetComponent<engine::CanvasGroup>()) {
        group->alpha = show ? 1.0f : 0.0f;
        return;
    }
    if (reading.ActiveSelf() != show) reading.SetActive(show);
}

// Baseline of the first drawn glyph of quads (canvas y) and the scale it is drawn at, from
// where its ink sits against its pen: so readings line up on the line, whatever the ink of
// each kanji. False when no glyph of the range has ink.
bool Baseline(const std::vector<engine::Vertex>& quads, const std::u32string& codepoints, size_t first,
              size_t last, engine::FontFace* face, float& baseline, float& scale)
{
    if (!face) return false;
    for (size_t k = first; k <= last && 6 * k + 2 < quads.size() && k < codepoints.size(); ++k) {
        const engine::Glyph& g = face->GetGlyph(codepoints[k]);
        float h = quads[6 * k + 2].position.y - quads[6 * k].position.y;
        if (g.box.h <= 0 || h <= 0) continue;
        scale = h / g.box.h;
        baseline = quads[6 * k].position.y - g.box.y * scale;
        return true;
    }
    return false;
}

} // namespace

ruby_text::ruby_text() : ruby_txt(kAnnotations, nullptr), ruby_d(kAnnotations), mojipos(kCharacters) {}

void ruby_text::OnEnable()
{
    ruby_alot = 0;
    auto* label = Object().GetComponent<engine::Label>();
    if (!label) {
        engine::Log::Line("ruby_text on \"" + Object().Path() + "\" has no Label: no readings");
        return;
    }
    if (kept && (keptForAnyText || label->Text() == keptText)) {
        Restore();
        return;
    }
    kept = false;
    Apply(label->Text());
    if (keepOnEnable) Keep();
    keepOnEnable = false;
}

void ruby_text::OnDisable()
{
    DestroyReadings();
    ruby_alot = 0;
}

void ruby_text::OnDestroy()
{
    // OnDisable ran just before; this only catches readings made while disabled.
    DestroyReadings();
}

void ruby_text::Update()
{
    // Place the readings now rather than in the middle of drawing; a rebuild during the draw
    // (text typed by a task after Update) places them there.
    if (auto* label = Object().GetComponent<engine::Label>()) label->GlyphQuads();
}

void ruby_text::SetRubyText(std::string markup)
{
    auto* label = Object().GetComponent<engine::Label>();
    if (!label) return;
    kept = false;
    if (!IsActive()) {
        label->SetText(std::move(markup));   // parsed when enabled
        keepOnEnable = true;
        return;
    }
    ruby_alot = 0;
    Apply(markup);
    Keep();
}

void ruby_text::Keep()
{
    auto* label = Object().GetComponent<engine::Label>();
    kept = true;
    keptForAnyText = false;
    keptText = label ? label->Text() : std::string();
    keptData.assign(ruby_d.begin(), ruby_d.begin() + ruby_alot);
    keptShown = shown;
}

void ruby_text::SetReadings(std::vector<ruby_data> readings)
{
    keepOnEnable = false;
    kept = true;
    keptForAnyText = true;
    keptText.clear();
    keptShown.clear();
    for (const ruby_data& d : readings) keptShown.push_back({d.num1, d.num2});
    keptData = std::move(readings);
    if (IsActive()) Restore();   // made on enable otherwise
}

void ruby_text::Restore()
{
    DestroyReadings();
    ruby_alot = int(keptData.size());
    if (ruby_d.size() < keptData.size()) ruby_d.resize(keptData.size());
    std::copy(keptData.begin(), keptData.end(), ruby_d.begin());
    shown = keptShown;
    MakeReadings();
}

void ruby_text::Apply(const std::string& markup)
{
    auto* label = Object().GetComponent<engine::Label>();
    DestroyReadings();
    std::string cleaned = cut_ruby(markup);
    label->SetText(cleaned);
    MapToDisplayed(cleaned);
    MakeReadings();
}

void ruby_text::MakeReadings()
{
    auto* label = Object().GetComponent<engine::Label>();
    if (!label) return;
    if (ruby_txt.size() < size_t(ruby_alot)) ruby_txt.resize(size_t(ruby_alot), nullptr);
    for (int i = 0; i < ruby_alot; ++i) {
        engine::SceneObject* reading = GetScene().Instantiate("pf_ruby", &Object());
        ruby_txt[size_t(i)] = reading;
        if (!reading) continue;   // the scene logged the missing template
        if (auto* text = reading->GetComponent<engine::Label>()) {
            if (templateFontSize == 0) templateFontSize = text->fontSize;
            text->fontSize = ReadingFontSize(*label);
            text->SetText(ruby_d[size_t(i)].txt);
            // Readings take the base text's colours, so one template serves ink and white text.
            text->color = label->color;
            // The shadow shrinks with the text: at the base's offset it would double a small
            // kana's strokes (さ would read as き).
            text->shadowColor = label->shadowColor;
            if (label->fontSize > 0) text->shadowOffset = label->shadowOffset * (float(text->fontSize) / float(label->fontSize));
        }
        ShowReading(*reading, false);   // until the mesh says where its base is
    }
    label->SetVerticesDirty();
}

int ruby_text::ReadingFontSize(const engine::Label& base) const
{
    if (baseFontSize <= 0 || base.fontSize <= 0 || templateFontSize <= 0) return templateFontSize;
    return std::max(1, int(std::lround(float(templateFontSize) * float(base.fontSize) / float(baseFontSize))));
}

std::string ruby_text::cut_ruby(std::string text)
{
    if (ruby_alot < 0) ruby_alot = 0;
    std::u32string s = engine::DecodeUtf8(text);
    for (;;) {
        // The colon and the closing bracket are looked for after the opening bracket, so a
        // stray ':' or ']' earlier in the text is plain text.
        size_t a = s.find(U'[');
        if (a == std::u32string::npos) break;
        size_t b = s.find(U':', a + 1);
        if (b == std::u32string::npos) break;
        size_t c = s.find(U']', b + 1);
        if (c == std::u32string::npos) break;

        if (size_t(ruby_alot) >= ruby_d.size()) {
            ruby_d.resize(size_t(ruby_alot) + 1);
            ruby_txt.resize(ruby_d.size(), nullptr);
        }
        ruby_data& d = ruby_d[size_t(ruby_alot)];
        d.num1 = int(a);
        d.num2 = int(b) - 2;
        d.txt = engine::EncodeUtf8(s.substr(b + 1, c - b - 1));
        ++ruby_alot;

        s = s.substr(0, a) + s.substr(a + 1, b - a - 1) + s.substr(c + 1);
    }
    return engine::EncodeUtf8(s);
}

void ruby_text::MapToDisplayed(const std::string& cleaned)
{
    shown.assign(size_t(ruby_alot), {0, 0});
    auto* label = Object().GetComponent<engine::Label>();
    bool tags = label && label->richText && cleaned.find('<') != std::string::npos;
    std::u32string s = tags ? engine::DecodeUtf8(cleaned) : std::u32string();
    for (int i = 0; i < ruby_alot; ++i) {
        const ruby_data& d = ruby_d[size_t(i)];
        shown[size_t(i)] = {d.num1, d.num2};
        if (!tags) continue;
        // Mark the base in the text, let the label's own tag parser drop the tags, and see
        // where the marks ended up.
        std::u32string marked = s;
        size_t end = std::min(size_t(std::max(d.num2 + 1, d.num1)), marked.size());
        size_t begin = std::min(size_t(d.num1), end);
        marked.insert(end, 1, kBaseEnd);
        marked.insert(begin, 1, kBaseStart);
        std::u32string displayed = engine::DecodeUtf8(engine::RichText::Parse(engine::EncodeUtf8(marked)).text);
        size_t p0 = displayed.find(kBaseStart), p1 = displayed.find(kBaseEnd);
        if (p0 != std::u32string::npos && p1 != std::u32string::npos && p1 > p0)
            shown[size_t(i)] = {int(p0), int(p1) - 2};
    }
}

void ruby_text::ModifyMesh(std::vector<engine::Vertex>& glyphQuads)
{
    if (!IsActive()) return;
    ModifyVertices(glyphQuads);   // reads only: the glyphs stay as they are
}

void ruby_text::ModifyVertices(const std::vector<engine::Vertex>& vertices)
{
    size_t count = 0;
    for (size_t k = 0; 6 * k + 2 < vertices.size(); ++k) {
        if (k >= mojipos.size()) mojipos.resize(std::max(mojipos.size() * 2, k + 1));
        mojipos[k] = (vertices[6 * k].position + vertices[6 * k + 2].position) * 0.5f;
        count = k + 1;
    }

    auto* label = Object().GetComponent<engine::Label>();
    const float s = label ? float(label->fontSize) : 0.0f;
    engine::FontFace* face = label ? engine::Fonts::Face(label->fontSize, label->bold) : nullptr;
    // The gap over the base grows with it as the reading does.
    const float gap = baseFontSize > 0 && label ? 4.0f * s / float(baseFontSize) : 4.0f;
    for (int i = 0; i < ruby_alot && size_t(i) < shown.size(); ++i) {
        engine::SceneObject* reading = Reading(i);
        if (!reading) continue;
        // The base's size changed (a larger text size): the reading follows.
        if (auto* text = reading->GetComponent<engine::Label>(); text && label && templateFontSize > 0) {
            const int want = ReadingFontSize(*label);
            if (text->fontSize != want) text->fontSize = want;
        }
        int lo = shown[size_t(i)].first, hi = std::max(shown[size_t(i)].second, lo);
        bool onScreen = lo >= 0 && size_t(hi) < count;
        ShowReading(*reading, onScreen);
        if (!onScreen) continue;
        engine::Vec2 centre = (mojipos[size_t(lo)] + mojipos[size_t(hi)]) * 0.5f;
        // First guess: one font size up from the base's centre. Then, when both baselines can
        // be read, the reading's baseline goes just above the top of a kanji (0.88 em + 4 px over
        // the base's baseline): with 44 px text on a 64 px pitch that is the middle of the
        // band between two lines, and every reading of a line sits on one baseline.
        reading->Transform().SetWorldPosition({centre.x, centre.y - s});
        auto* text = reading->GetComponent<engine::Label>();
        float base = 0, scale = 1, own = 0, ownScale = 1;
        if (text && label &&
            Baseline(vertices, label->DisplayedCodepoints(), size_t(lo), size_t(hi), face, base, scale) &&
            Baseline(text->GlyphQuads(), text->DisplayedCodepoints(), 0, text->DisplayedCodepoints().size(),
                     engine::Fonts::Face(text->fontSize, text->bold), own, ownScale)) {
            float want = base - (0.88f * s + gap) * scale;
            reading->Transform().SetWorldPosition({centre.x, centre.y - s + (want - own)});
        }
    }
}

engine::SceneObject* ruby_text::Reading(int i) const
{
    if (i < 0 || size_t(i) >= ruby_txt.size() || !ruby_txt[size_t(i)]) return nullptr;
    for (const auto& child : Object().Children())
        if (child.get() == ruby_txt[size_t(i)]) return child->Destroyed() ? nullptr : child.get();
    return nullptr;
}

void ruby_text::DestroyReadings()
{
    for (int i = 0; size_t(i) < ruby_txt.size(); ++i) {
        if (engine::SceneObject* reading = Reading(i)) GetScene().Destroy(reading);
        ruby_txt[size_t(i)] = nullptr;
    }
}
