/*
 * Cuts a story script into lines and comma fields, turns index fields into checked numbers, and
 * reports what is wrong with a script as a list of ready messages. LintAsset loads the text and
 * hands it to CheckScript, which makes one pass for the panel cues and another that sends each
 * line after the header through CheckLine. The functions keep no state between calls: the sizes
 * and trigger names a script is held against come in as a StageLists, which SceneLists can build.
 * An empty result means no fault was found.
 */
#include "story/story_script.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "engine/anim/animator_controller.h"
#include "engine/core/split.h"
#include "engine/platform/resources.h"
#include "story/story_ruby.h"

std::vector<std::string> StoryScript::SplitLines(const std::string& text) { return engine::Split(text, '\n'); }

std::vector<std::string> StoryScript::SplitFields(const std::string& line) { return engine::Split(line, ','); }

std::optional<int32_t> StoryScript::ParseIndex(const std::string& field)
{
    size_t b = 0, e = field.size();
    while (b < e && std::isspace(static_cast<unsigned char>(field[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(field[e - 1]))) --e;
    if (b == e) return std::nullopt;
    size_t digits = b;
    if (field[digits] == '-' || field[digits] == '+') ++digits;
    if (digits == e) return std::nullopt;
    // strtoll stops quietly at the first character it cannot use, so without this check "12x"
    // would be read as 12.
    for (size_t i = digits; i < e; ++i)
        if (!std::isdigit(static_cast<unsigned char>(field[i]))) return std::nullopt;
    std::string core = field.substr(b, e - b);
    // strtoll sets errno on overflow but does not clear it on success, so an older ERANGE would
    // refuse a good number.
    errno = 0;
    long long v = std::strtoll(core.c_str(), nullptr, 10);
    // The int32 bounds catch what still fits a long long: 2147483647 passes, 2147483648 does not.
    if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(v);
}

std::optional<size_t> StoryScript::IndexIn(const std::string& field, size_t count)
{
    std::optional<int32_t> v = ParseIndex(field);
    // count itself is out of range: with nine stage points "8" passes and "9" gives nullopt, and a
    // count of 0 refuses every index.
    if (!v || *v < 0 || static_cast<size_t>(*v) >= count) return std::nullopt;
    return static_cast<size_t>(*v);
}

std::string StoryScript::SourceName(const std::string& assetName)
{
    // The asset loader looks in these folders in this order.
    for (const char* folder : {"story/", "lessons/", "quiz/"}) {
        std::string relative = folder + assetName + ".txt";
        if (!engine::Resources::Locate(relative).empty()) return "data/" + relative;
    }
    // Found in no folder: a fault line still needs a path, so the story folder stands in.
    return "data/story/" + assetName + ".txt";
}

std::string StoryScript::Where(const std::string& source, size_t scriptLine)
{
    return source + ":" + std::to_string(scriptLine + 1);
}

std::string StoryScript::FieldFault(const std::string& source, size_t scriptLine, int field,
                                    const std::string& text, const char* what)
{
    // field counts from 0 as the Field enum does, unlike the line number, which Where raises by
    // one.
    return Where(source, scriptLine) + ": field " + std::to_string(field) + " \"" + text + "\" " + what;
}

std::vector<std::string> StoryScript::CheckLine(const std::string& source, size_t scriptLine,
                                                const std::vector<std::string>& f,
                                                const StageLists& lists)
{
    std::vector<std::string> out;
    if (f.size() < FieldCount) {
        if (!(f.size() == 1 && f[0].empty()))
            out.push_back(Where(source, scriptLine) + ": " + std::to_string(f.size()) +
                          " fields, a story line needs 13");
        // Must leave here in both cases, since the checks below read fields up to index 12.
        return out;
    }
    // Fields past the thirteenth are ignored: a comma typed into the text shifts every field after it.
    if (f.size() > FieldCount)
        out.push_back(Where(source, scriptLine) + ": " + std::to_string(f.size()) +
                      " fields, a story line has 13 (no comma may stand in the text)");
    auto index = [&](int field, size_t count, const char* what) {
        if (!IndexIn(f[field], count)) out.push_back(FieldFault(source, scriptLine, field, f[field], what));
    };
    auto trigger = [&](int field) {
        // With no list to compare against, each name passes; otherwise the name must match
        // exactly, spaces and case included.
        if (f[field].empty() || lists.triggers.empty()) return;
        if (std::find(lists.triggers.begin(), lists.triggers.end(), f[field]) == lists.triggers.end())
            out.push_back(FieldFault(source, scriptLine, field, f[field], "is not an animation trigger"));
    };
    if (!f[hiyoriPoint].empty()) index(hiyoriPoint, lists.stagePoints, "is not a stage point");
    trigger(hiyoriAnim);
    if (!f[hibikiPoint].empty()) index(hibikiPoint, lists.stagePoints, "is not a stage point");
    trigger(hibikiAnim);
    // The track number is looked at only when bgmOff is filled as well; the effect below follows
    // the same rule with seOff.
    if (!f[bgmOff].empty() && !f[bgmNum].empty()) index(bgmNum, lists.tracks, "is not a music track");
    if (!f[seOff].empty() && !f[seNum].empty()) index(seNum, lists.effects, "is not a sound effect");
    // 999 is let through by its exact text before the index check, which would refuse it with nine
    // backgrounds.
    if (!f[backgroundNum].empty() && f[backgroundNum] != "999")
        index(backgroundNum, lists.backgrounds, "is not a background");
    for (const std::string& fault : StoryRubyFaults(f[serifu]))
        out.push_back(Where(source, scriptLine) + ": field 3 " + fault);
    return out;
}

std::vector<std::string> StoryScript::CheckScript(const std::string& source, const std::string& text,
                                                  const StageLists& lists)
{
    std::vector<std::string> out;
    std::vector<std::string> lines = SplitLines(text);
    if (lines.size() < 2 || lines[1].empty()) {
        out.push_back(source + ": no line 1 (a header, then one story line a line)");
        return out;
    }
    // Chapter three's explanation panel: each set a cue shows is hidden by its own cue before
    // the script ends, and only one set is up at a time (one panel holds them).
    struct PanelCue { const char* show; const char* hide; size_t shownAt = 0; };
    PanelCue cues[] = {{"301", "310"}, {"302", "320"}};
    for (size_t n = 1; n < lines.size(); ++n) {
        const std::vector<std::string> f = SplitFields(lines[n]);
        const std::string code = f.empty() ? "" : f[0];
        for (PanelCue& c : cues) {
            if (code == c.show) {
                for (const PanelCue& other : cues)
                    if (other.shownAt)
                        out.push_back(Where(source, n) + ": cue \"" + c.show + "\" shows a set while the one cue \"" +
                                      other.show + "\" showed on line " + std::to_string(other.shownAt + 1) +
                                      " is up; hide it first with \"" + other.hide + "\"");
                c.shownAt = n;
            } else if (code == c.hide) {
                if (!c.shownAt)
                    out.push_back(Where(source, n) + ": cue \"" + c.hide + "\" hides a set no cue \"" + c.show +
                                  "\" showed");
                c.shownAt = 0;
            }
        }
    }
    for (const PanelCue& c : cues)
        if (c.shownAt)
            out.push_back(Where(source, c.shownAt) + ": cue \"" + c.show + "\" is never hidden: add \"" + c.hide +
                          "\" before the script ends");

    for (size_t n = 1; n < lines.size(); ++n) {
        // A carriage return would end up in field 12 and break its index.
        if (!lines[n].empty() && lines[n].back() == '\r')
            out.push_back(Where(source, n) + ": ends in a carriage return; end lines with a line feed alone");
        std::vector<std::string> more = CheckLine(source, n, SplitFields(lines[n]), lists);
        out.insert(out.end(), more.begin(), more.end());
        // Only the very last line may be empty: it is the end mark.
        if (lines[n].empty() && n + 1 < lines.size())
            out.push_back(Where(source, n) + ": empty line inside the script: a touch there shows nothing");
    }
    return out;
}

std::vector<std::string> StoryScript::LintAsset(const std::string& assetName, const StageLists& lists)
{
    std::optional<std::string> text = engine::Resources::LoadTextAsset(assetName);
    if (!text) return {"text asset \"" + assetName + "\": cannot be loaded"};
    return CheckScript(SourceName(assetName), *text, lists);
}

StageLists StoryScript::SceneLists()
{
    StageLists lists;
    auto hiyori = engine::LoadAnimatorController("rigs/hiyori.controller");
    auto hibiki = engine::LoadAnimatorController("rigs/hibiki.controller");
    // Without both controllers triggers stays empty, which CheckLine takes as leave to use any
    // name; the sizes are the StageLists defaults either way.
    if (!hiyori || !hibiki) return lists;
    // A script names triggers for either character: only those both know are safe.
    for (const std::string& t : hiyori->triggers)
        if (std::find(hibiki->triggers.begin(), hibiki->triggers.end(), t) != hibiki->triggers.end())
            lists.triggers.push_back(t);
    return lists;
}
