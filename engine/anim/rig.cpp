/*
 * Reads rigs and clips from text, and turns a clip at a given time into a transform and a picture
 * index for the parts of a rig. LoadRig parses the rig first and then its clips, whose tracks
 * refer to parts and pictures by index, and keeps the result in a cache. Posing runs in stages:
 * EvaluateLocals samples the tracks, BlendLocals can mix in another set of locals, ComposePose
 * chains them through the parents, and ApplyOverlays may then swap the blink and mouth pictures.
 * The stages read the rig and write to the caller's vectors. They rely on a parent standing before
 * its children in the parts list, which ParseRig guarantees.
 */
#include "engine/anim/rig.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <mutex>

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/core/text_lines.h"
#include "engine/platform/resources.h"

namespace engine {

// The first two values are the image of the x axis, the next two that of the y axis: Rotate(90)
// sends (1, 0) to (0, 1).
Affine Affine::Rotate(float degrees)
{
    float r = degrees * 3.14159265358979f / 180.0f;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
}

// The product applies o first and then this one, which is why o's translation is passed through
// this matrix. Swapping the operands gives a different transform.
Affine Affine::operator*(const Affine& o) const
{
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

int RigPart::FindPicture(std::string_view key) const
{
    for (size_t i = 0; i < pictures.size(); ++i)
        if (pictures[i].key == key) return int(i);
    return -1;
}

int Rig::FindPart(std::string_view partName) const
{
    for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i].name == partName) return int(i);
    return -1;
}

// The pointer leads into the clips vector, so it holds as long as the rig lives and no clip is
// added.
const RigClip* Rig::FindClip(std::string_view clipName) const
{
    for (auto& c : clips)
        if (c.name == clipName) return &c;
    return nullptr;
}

namespace {

// Maps progress 0..1 between two keys to the share of the next key's value. Step stays at 0, so
// the earlier key holds until the next is reached; Smooth starts and ends slowly, with 0.25 giving
// 0.156.
float Shape(Ease ease, float t)
{
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::Smooth: return t * t * (3 - 2 * t);
    case Ease::Step: return 0;
    }
    return t;
}

// The times are passed apart from the keys because a looping track shifts one of them by a whole
// cycle. Two equal times return the later value instead of dividing by zero.
float Interpolate(const Keyframe& k0, float t0, const Keyframe& k1, float t1, float t, Ease ease)
{
    if (t1 <= t0) return k1.value;
    float u = std::clamp((t - t0) / (t1 - t0), 0.0f, 1.0f);
    return k0.value + (k1.value - k0.value) * Shape(ease, u);
}

} // namespace

// Folds or clamps the time into the clip, then interpolates between the two keys around it. Needs
// keys in increasing time order, which ParseClip enforces; a track without keys gives 0.
float SampleTrack(const ClipTrack& track, float t, float length, bool loop)
{
    const auto& keys = track.keys;
    if (keys.empty()) return 0;
    if (loop && length > 0) {
        // fmod keeps the sign of t, hence the correction: with length 2, a time of 2.5 becomes 0.5
        // and -0.5 becomes 1.5.
        t = std::fmod(t, length);
        if (t < 0) t += length;
    } else {
        t = std::clamp(t, 0.0f, std::max(length, 0.0f));
    }
    const Keyframe& first = keys.front();
    const Keyframe& last = keys.back();
    if (t < first.time) {
        // With length 2 and linear keys 0.5=10 and 1.5=20, time 0.25 lies between the last key
        // moved to -0.5 and the first at 0.5: three quarters of the way, so 12.5.
        if (!loop || keys.size() == 1) return first.value;
        // Wraps from the last key of the previous cycle into the first.
        return Interpolate(last, last.time - length, first, first.time, t, track.ease);
    }
    if (t >= last.time) {
        // The same seam from the other side: in that example the first key is moved to 2.5, so
        // time 1.75 gives 17.5. Both sides reach 15 at the seam, so the loop does not jump.
        if (!loop || keys.size() == 1) return last.value;
        return Interpolate(last, last.time, first, first.time + length, t, track.ease);
    }
    // Last key at or before t; keys are few, a linear scan is fine.
    size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].time <= t) ++i;
    // The key after i exists, because times at or past the last key have returned above.
    return Interpolate(keys[i], keys[i].time, keys[i + 1], keys[i + 1].time, t, track.ease);
}

namespace {
// A step of zero or less switches rounding off; 7.3 with a step of 0.5 becomes 7.5.
float RoundTo(float v, float step) { return step > 0 ? std::round(v / step) * step : v; }
} // namespace

// Returns the picture that replaces the open one, or -1 between blinks. The schedule repeats a
// cycle of gap, frames, gap, frames: gaps of 3 and 5 s with two frames of 0.05 s make a cycle of
// 8.2 s, and time 3.07 (phase 0) falls 0.07 s into the first blink, on frame 1.
int RigBlink::PictureAt(double seconds) const
{
    if (part < 0 || frames.empty() || gaps.empty()) return -1;
    double cycle = 0;
    for (float g : gaps) cycle += std::max(g, 0.0f) + frameSeconds * double(frames.size());
    if (cycle <= 0) return -1;
    double t = std::fmod(seconds + phase, cycle);
    if (t < 0) t += cycle;
    for (float g : gaps) {
        t -= std::max(g, 0.0f);
        if (t < 0) return -1;
        const double closing = frameSeconds * double(frames.size());
        // The min catches a division that rounds up to the frame count just before the blink ends.
        if (t < closing) return frames[std::min(frames.size() - 1, size_t(t / frameSeconds))];
        t -= closing;
    }
    return -1;
}

// Gives the time of the next picture change, so a caller can sleep until then; 1e30 stands for no
// blink at all. With gaps of 3 and 5 s, two frames of 0.05 s and phase 0, the edges lie at 3,
// 3.05, 3.1, 8.1, 8.15 and 8.2, so at second 4 the answer is 8.1.
double RigBlink::NextChange(double seconds) const
{
    if (part < 0 || frames.empty() || gaps.empty() || frameSeconds <= 0) return 1e30;
    double cycle = 0;
    for (float g : gaps) cycle += std::max(g, 0.0f) + frameSeconds * double(frames.size());
    double t = std::fmod(seconds + phase, cycle);
    if (t < 0) t += cycle;
    // Always after `seconds`: far on the clock (or after a gap of months) an edge a few
    // nanoseconds ahead adds nothing to it, and a caller stepping by this would stand still.
    auto ahead = [seconds](double next) { return next > seconds ? next : std::nextafter(seconds, HUGE_VAL); };
    // The picture changes where a blink starts, at each of its frames and where it ends.
    double at = 0;
    for (float g : gaps) {
        at += std::max(g, 0.0f);
        for (size_t k = 0; k <= frames.size(); ++k) {
            const double edge = at + frameSeconds * double(k);
            // The small margin passes over an edge that has just been reached, which rounding
            // could otherwise report again.
            if (edge > t + 1e-9) return ahead(seconds + (edge - t));
        }
        at += frameSeconds * double(frames.size());
    }
    // Reached when t is practically at the end of the cycle: the next change is then the first
    // blink of the following one, after the first gap.
    return ahead(seconds + (cycle - t) + std::max(gaps.front(), 0.0f));
}

// Works on a pose that ComposePose has already filled and changes picture indices, not transforms.
// A pose of another size is left alone.
void ApplyOverlays(const Rig& rig, const RigClip* clip, double now, float talkSeconds, std::vector<PartPose>& pose)
{
    if (pose.size() != rig.parts.size()) return;
    const RigBlink& b = rig.blink;
    // The blink steps in just where the clip shows the open picture, so a clip that chose another
    // one, such as closed eyes, keeps it.
    if (b.part >= 0 && size_t(b.part) < pose.size() && pose[size_t(b.part)].picture == b.open) {
        const int pic = b.PictureAt(now);
        if (pic >= 0) pose[size_t(b.part)].picture = pic;
    }
    // A negative time means no talking. While the talk clip itself plays, its own mouth track has
    // already been sampled.
    if (talkSeconds < 0 || (clip && clip->name == "talk")) return;
    const RigClip* talk = rig.FindClip("talk");
    const int mouth = rig.FindPart("mouth");
    if (!talk || mouth < 0) return;
    for (const ClipTrack& track : talk->tracks)
        if (track.part == mouth && track.channel == Channel::Picture)
            pose[size_t(mouth)].picture = int(std::lround(SampleTrack(track, talkSeconds, talk->length, talk->loop)));
}

namespace {
void EvaluateLocalsAt(const Rig& rig, const RigClip* clip, float seconds, std::vector<PartLocal>& local,
                      float motionLag, const std::vector<float>* trackLags)
{
    // Resets what a reused vector still holds from an earlier call, so a channel without a track
    // returns to its default. With no clip this is the whole result.
    local.assign(rig.parts.size(), PartLocal{});
    if (!clip) return;
    // Where the moving channels of track k are sampled (never before the clip's start).
    auto motion = [&](size_t k) {
        // A lag given for the track wins; a track past the end of that list falls back to the
        // common lag.
        const float lag = trackLags && k < trackLags->size() ? (*trackLags)[k] : motionLag;
        return std::max(0.0f, seconds - lag);
    };
    // A trailing part turns back by what its parent's chain has turned in the last `lag`
    // seconds, so it points where the parent pointed then and catches up as the turn settles.
    auto chainRotation = [&](int part, float shift) {
        // Sums the rotation tracks of the part and its ancestors. The shift is added after the
        // clamp in motion, so near the start the time can be negative: with a shift of -0.1 and
        // length 2, a looping clip reads 1.9 and one that plays once holds its start value.
        float sum = 0;
        for (int p = part; p >= 0; p = rig.parts[size_t(p)].parent)
            for (size_t k = 0; k < clip->tracks.size(); ++k) {
                const ClipTrack& track = clip->tracks[k];
                if (track.part == p && track.channel == Channel::Rotation)
                    sum += SampleTrack(track, motion(k) + shift, clip->length, clip->loop);
            }
        return sum;
    };
    for (size_t k = 0; k < clip->tracks.size(); ++k) {
        const ClipTrack& track = clip->tracks[k];
        if (track.part < 0 || size_t(track.part) >= local.size()) continue;
        // Pictures are sampled at the undelayed time, so a lag shifts movement but not a picture
        // swap.
        const float at = track.channel == Channel::Picture ? seconds : motion(k);
        float v = SampleTrack(track, at, clip->length, clip->loop);
        PartLocal& l = local[size_t(track.part)];
        switch (track.channel) {
        case Channel::X: l.offset.x = v; break;
        case Channel::Y: l.offset.y = v; break;
        case Channel::Rotation: l.rotation = v; break;
        case Channel::ScaleX: l.scale.x = v; break;
        case Channel::ScaleY: l.scale.y = v; break;
        case Channel::Picture: l.picture = int(std::lround(v)); break;
        }
    }
    for (size_t i = 0; i < rig.parts.size(); ++i) {
        const RigPart& part = rig.parts[i];
        if (part.lag <= 0 || part.parent < 0) continue;
        // If the parent chain stood at 10 degrees a lag ago and is at 30 now, the part gets -20,
        // which cancels the turn for the moment. The sums come from the tracks and not from local,
        // so the order in which parts are corrected does not matter.
        local[i].rotation += chainRotation(part.parent, -part.lag) - chainRotation(part.parent, 0);
    }
}
} // namespace

void EvaluateLocals(const Rig& rig, const RigClip* clip, float seconds, std::vector<PartLocal>& local, float motionLag)
{
    EvaluateLocalsAt(rig, clip, seconds, local, motionLag, nullptr);
}

// The list is matched by index to the clip's tracks, so it has to be built for this very clip.
// Tracks it does not reach are sampled without lag.
void EvaluateLocals(const Rig& rig, const RigClip* clip, float seconds, std::vector<PartLocal>& local,
                    const std::vector<float>& trackLags)
{
    EvaluateLocalsAt(rig, clip, seconds, local, 0, &trackLags);
}

// The weight is the share of `from` that remains: with 40 in `from`, 0 in `to` and weight 0.25 the
// result is 10. Pictures stay those of `to`, since an index cannot be averaged. Rotation is mixed
// as a plain number, not the short way round: halfway between 350 and 10 is 180.
void BlendLocals(const std::vector<PartLocal>& from, float weight, std::vector<PartLocal>& to)
{
    // Written as a negation so that a NaN weight is turned away too.
    if (from.size() != to.size() || !(weight > 0)) return;
    weight = std::min(weight, 1.0f);
    for (size_t i = 0; i < to.size(); ++i) {
        to[i].offset = Lerp(to[i].offset, from[i].offset, weight);
        to[i].rotation = Lerp(to[i].rotation, from[i].rotation, weight);
        to[i].scale = Lerp(to[i].scale, from[i].scale, weight);
    }
}

// Turns local values into world transforms and valid picture indices. Rounding happens on the
// local values, before they are chained, so a child inherits its parent's rounded transform.
void ComposePose(const Rig& rig, const std::vector<PartLocal>& local, std::vector<PartPose>& out,
                 const PoseSteps& steps)
{
    out.resize(rig.parts.size());
    for (size_t i = 0; i < rig.parts.size(); ++i) {
        const RigPart& part = rig.parts[i];
        // Locals missing at the end of the list count as the rest pose.
        const PartLocal l = i < local.size() ? local[i] : PartLocal{};
        Vec2 offset{RoundTo(l.offset.x, steps.offset), RoundTo(l.offset.y, steps.offset)};
        Vec2 scale{RoundTo(l.scale.x, steps.scale), RoundTo(l.scale.y, steps.scale)};
        // Read from right to left: scale and turn about the part's own origin, then move to its
        // rest place in the parent's space.
        Affine m = Affine::Translate(part.rest + offset) * Affine::Rotate(RoundTo(l.rotation, steps.rotation)) *
                   Affine::Scale(scale);
        // The parent's entry must already belong to this pose, which holds because parents come
        // first in the list; in another order it would be stale.
        out[i].world = part.parent >= 0 ? out[size_t(part.parent)].world * m : m;
        int pic = l.picture;
        // An index out of range falls back to picture 0. A part without pictures gets 0 as well,
        // which is why PartCorners checks the size again.
        if (pic < 0 || size_t(pic) >= part.pictures.size()) pic = 0;
        out[i].picture = pic;
    }
}

void EvaluatePose(const Rig& rig, const RigClip* clip, float seconds, std::vector<PartPose>& out,
                  const PoseSteps& steps)
{
    std::vector<PartLocal> local;
    EvaluateLocals(rig, clip, seconds, local, steps.motionLag);
    ComposePose(rig, local, out, steps);
}

// Corners run round the box, starting at its x, y corner and going along x first. Subtracting the
// pivot makes it the point the part turns about: a pivot of 50,50 in a box from 0,0 puts the first
// corner at -50,-50 before the transform.
void PartCorners(const RigPart& part, const PartPose& pose, Vec2 out[4])
{
    Rect b = size_t(pose.picture) < part.pictures.size() ? part.pictures[size_t(pose.picture)].box : Rect{};
    Vec2 local[4] = {{b.x, b.y}, {b.Right(), b.y}, {b.Right(), b.Bottom()}, {b.x, b.Bottom()}};
    for (int i = 0; i < 4; ++i) out[i] = pose.world.Apply(local[i] - part.pivot);
}

// ---- text parsing ----

namespace {

// The words are views into the line, so they hold as long as the text behind it. The cast to
// unsigned char is needed because isspace is undefined for negative values.
std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace((unsigned char)line[i])) ++i;
        size_t start = i;
        while (i < line.size() && !std::isspace((unsigned char)line[i])) ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// Accepts a finite number that fills the whole word, so "1.5s", "inf" and "nan" are refused. The
// copy gives strtof the terminating zero a view lacks. `out` may have been overwritten even when
// this returns false.
bool ParseFloat(std::string_view s, float& out)
{
    if (s.empty() || s.size() > 40) return false;
    std::string tmp(s);
    char* end = nullptr;
    out = std::strtof(tmp.c_str(), &end);
    return end == tmp.c_str() + tmp.size() && std::isfinite(out);
}

// Splits at the first comma, so "1,2,3" fails on "2,3". The x value may have changed when y is
// refused.
bool ParsePair(std::string_view s, Vec2& out)
{
    size_t comma = s.find(',');
    if (comma == std::string_view::npos) return false;
    return ParseFloat(s.substr(0, comma), out.x) && ParseFloat(s.substr(comma + 1), out.y);
}

// Logs a fault of the line being read, as "file:line: message".
class Reporter {
public:
    Reporter(const TextLines& lines, const TextLine& line) : lines(lines), line(line) {}
    void operator()(const std::string& message) const { Log::Line(lines.Error(line.number, message)); }

private:
    const TextLines& lines;
    const TextLine& line;
};

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

} // namespace

// Reads the rig line by line. A faulty line is reported and dropped whole while reading goes on;
// null comes back just when no part survived. Clip names are collected with their line numbers,
// because clips can be parsed only once the parts are known.
std::unique_ptr<Rig> ParseRig(std::string_view text, std::string_view fileName, const PictureSizer& sizer,
                              std::vector<RigClipRef>* clips)
{
    auto rig = std::make_unique<Rig>();
    TextLines lines(text, std::string(fileName));
    TextLine at;
    // Bound to `at` by reference, so a message carries the number of the line read last.
    Reporter report(lines, at);
    std::string dir;
    while (lines.Next(at)) {
        const std::string_view line = at.text;
        auto words = Words(line);
        std::string_view kind = words[0];
        if (kind == "rig") {
            if (words.size() != 2) { report("rig needs one name"); continue; }
            rig->name = std::string(words[1]);
        } else if (kind == "dir") {
            if (words.size() != 2) { report("dir needs one folder"); continue; }
            // Applies to the part lines that follow, until another dir line replaces it.
            dir = std::string(words[1]);
            if (!dir.empty() && dir.back() != '/') dir += '/';
        } else if (kind == "clip") {
            if (words.size() != 2) { report("clip needs one name"); continue; }
            if (clips) clips->push_back({std::string(words[1]), at.number});
        } else if (kind == "blink") {
            // blink PART open=KEY frames=KEY,KEY,.. every=S,S,.. [frame=S] [phase=S]
            if (words.size() < 2) { report("blink needs a part"); continue; }
            RigBlink blink;
            // Looks among the parts read so far, so a blink line has to come after its part.
            blink.part = rig->FindPart(words[1]);
            if (blink.part < 0) { report("blink: unknown part " + Quoted(words[1])); continue; }
            const RigPart& part = rig->parts[size_t(blink.part)];
            bool ok = true;
            // A missing picture returns -1 and clears ok. The -1 may still land in frames, but the
            // whole blink is then discarded.
            auto picture = [&](std::string_view key) {
                int i = part.FindPicture(key);
                if (i < 0) { report("blink: " + Quoted(part.name) + " has no picture " + Quoted(key)); ok = false; }
                return i;
            };
            for (size_t w = 2; w < words.size() && ok; ++w) {
                std::string_view word = words[w];
                size_t eq = word.find('=');
                if (eq == std::string_view::npos) { report("expected key=value, got " + Quoted(word)); ok = false; break; }
                std::string_view key = word.substr(0, eq), value = word.substr(eq + 1);
                std::vector<std::string_view> items;
                // Running up to and including the size keeps empty items: "3,5," gives "3", "5"
                // and an empty one, which the checks below then refuse instead of passing over it.
                for (size_t start = 0; start <= value.size();) {
                    size_t comma = std::min(value.find(',', start), value.size());
                    items.push_back(value.substr(start, comma - start));
                    start = comma + 1;
                }
                if (key == "open") {
                    blink.open = picture(value);
                } else if (key == "frames") {
                    for (std::string_view item : items) blink.frames.push_back(picture(item));
                } else if (key == "every") {
                    for (std::string_view item : items) {
                        float g;
                        if (!ParseFloat(item, g) || g <= 0) { report("blink: every needs seconds, got " + Quoted(value)); ok = false; break; }
                        blink.gaps.push_back(g);
                    }
                } else if (key == "frame" || key == "phase") {
                    float v;
                    if (!ParseFloat(value, v) || v < 0) { report("blink: " + std::string(key) + " needs seconds, got " + Quoted(value)); ok = false; break; }
                    (key == "frame" ? blink.frameSeconds : blink.phase) = v;
                } else {
                    report("blink: unknown key " + Quoted(key));
                    ok = false;
                }
            }
            if (!ok) continue;
            if (blink.frames.empty() || blink.gaps.empty() || blink.frameSeconds <= 0) {
                report("blink needs frames= and every=");
                continue;
            }
            // A rig holds one blink, so a later valid line replaces an earlier one.
            rig->blink = std::move(blink);
        } else if (kind == "part") {
            if (words.size() < 2) { report("part needs a name"); continue; }
            RigPart part;
            part.name = std::string(words[1]);
            if (rig->FindPart(part.name) >= 0) { report("duplicate part " + Quoted(part.name)); continue; }
            bool ok = true, havePicture = false, haveParent = false;
            for (size_t w = 2; w < words.size() && ok; ++w) {
                std::string_view word = words[w];
                size_t eq = word.find('=');
                if (eq == std::string_view::npos) { report("expected key=value, got " + Quoted(word)); ok = false; break; }
                std::string_view key = word.substr(0, eq), value = word.substr(eq + 1);
                if (key == "parent") {
                    haveParent = true;
                    // Marks a root: the parent keeps its default, while haveParent records that
                    // the key was given and not forgotten.
                    if (value == "-") continue;
                    // Finds just the parts already read, and the current one is not among them
                    // yet. That puts parents before their children and rules out cycles, so
                    // ComposePose can work in a single pass and walks up the chain come to an end.
                    part.parent = rig->FindPart(value);
                    if (part.parent < 0) { report("unknown parent " + Quoted(value)); ok = false; }
                } else if (key == "pivot") {
                    if (!ParsePair(value, part.pivot)) { report("pivot needs x,y, got " + Quoted(value)); ok = false; }
                } else if (key == "at") {
                    if (!ParsePair(value, part.rest)) { report("at needs x,y, got " + Quoted(value)); ok = false; }
                } else if (key == "z") {
                    // A draw order, so a whole number a part count could need; far beyond
                    // that is no int either.
                    float z;
                    if (!ParseFloat(value, z) || std::fabs(z) > 100000) {
                        report("z needs a number from -100000 to 100000, got " + Quoted(value));
                        ok = false;
                    } else {
                        part.z = int(z);
                    }
                } else if (key == "lag") {
                    if (!ParseFloat(value, part.lag) || part.lag < 0 || part.lag > 1) {
                        report("lag needs seconds from 0 to 1, got " + Quoted(value));
                        ok = false;
                    }
                } else if (key == "picture") {
                    // "a.svg" gives one picture without a key, "open:a.svg,shut:b.svg" gives two
                    // with keys. A single colon or comma makes it a list, and then each item needs
                    // both a key and a file.
                    havePicture = true;
                    // Either one file, or key:file pairs separated by commas (a swap group).
                    bool list = value.find(':') != std::string_view::npos || value.find(',') != std::string_view::npos;
                    size_t start = 0;
                    while (start <= value.size()) {
                        size_t comma = value.find(',', start);
                        if (comma == std::string_view::npos) comma = value.size();
                        std::string_view item = value.substr(start, comma - start);
                        start = comma + 1;
                        RigPicture pic;
                        size_t colon = item.find(':');
                        if (list) {
                            if (colon == std::string_view::npos || colon == 0 || colon + 1 == item.size()) {
                                report("picture list needs key:file items, got " + Quoted(item));
                                ok = false;
                                break;
                            }
                            pic.key = std::string(item.substr(0, colon));
                            item = item.substr(colon + 1);
                        } else if (item.empty()) {
                            report("picture needs a file");
                            ok = false;
                            break;
                        }
                        if (part.FindPicture(pic.key) >= 0) { report("duplicate picture key " + Quoted(pic.key)); ok = false; break; }
                        pic.file = dir + std::string(item);
                        part.pictures.push_back(std::move(pic));
                    }
                } else {
                    report("unknown key " + Quoted(key));
                    ok = false;
                }
            }
            // The part is dropped as a whole, so later lines that name it as parent or blink part
            // are reported as well.
            if (!ok) continue;
            if (!haveParent) { report("part " + Quoted(part.name) + " needs parent= (- for the root)"); continue; }
            if (!havePicture) { report("part " + Quoted(part.name) + " needs picture="); continue; }
            for (auto& pic : part.pictures) {
                // An unreadable picture costs a log line but not the part, which keeps the picture
                // with its default box. Without a sizer the pictures count as unreadable.
                auto size = sizer ? sizer(pic.file) : std::optional<Rect>{};
                if (size) pic.box = *size;
                else report("picture " + Quoted(pic.file) + " of part " + Quoted(part.name) + " cannot be read");
            }
            rig->parts.push_back(std::move(part));
        } else {
            report("unknown line " + Quoted(kind));
        }
    }
    if (rig->parts.empty()) {
        Log::Line(std::string(fileName) + ": no parts");
        return nullptr;
    }
    // A list of part indices sorted by z, so the parts themselves can stay parents first. The
    // stable sort keeps file order among equals: z values 2, 0, 2 give the order 1, 0, 2.
    rig->drawOrder.resize(rig->parts.size());
    for (size_t i = 0; i < rig->parts.size(); ++i) rig->drawOrder[i] = int(i);
    std::stable_sort(rig->drawOrder.begin(), rig->drawOrder.end(),
                     [&](int l, int r) { return rig->parts[size_t(l)].z < rig->parts[size_t(r)].z; });
    return rig;
}

// Names of parts and pictures become indices into this rig, so the clip fits no other one. Faulty
// lines are reported and skipped, and a clip is returned even if no track is left.
std::optional<RigClip> ParseClip(std::string_view text, std::string_view fileName, std::string clipName, const Rig& rig)
{
    RigClip clip;
    clip.name = std::move(clipName);
    TextLines lines(text, std::string(fileName));
    TextLine at;
    Reporter report(lines, at);
    bool haveLength = false;
    while (lines.Next(at)) {
        const std::string_view line = at.text;
        auto words = Words(line);
        std::string_view kind = words[0];
        if (kind == "length") {
            if (words.size() != 2 || !ParseFloat(words[1], clip.length) || clip.length <= 0) {
                report("length needs seconds above 0");
                // ParseFloat may already have stored the refused value, so the length is put back
                // to one that can be used.
                clip.length = 1;
                continue;
            }
            haveLength = true;
        } else if (kind == "loop") {
            if (words.size() != 2 || (words[1] != "yes" && words[1] != "no")) { report("loop needs yes or no"); continue; }
            clip.loop = words[1] == "yes";
        } else if (kind == "track") {
            // track <part> <channel> <ease> time=value ...
            if (words.size() < 5) { report("track needs a part, a channel, an ease and keys"); continue; }
            ClipTrack track;
            track.part = rig.FindPart(words[1]);
            if (track.part < 0) { report("unknown part " + Quoted(words[1])); continue; }
            const RigPart& part = rig.parts[size_t(track.part)];
            static const std::pair<const char*, Channel> channels[] = {
                {"x", Channel::X}, {"y", Channel::Y}, {"rot", Channel::Rotation},
                {"sx", Channel::ScaleX}, {"sy", Channel::ScaleY}, {"pic", Channel::Picture}};
            bool known = false;
            for (auto& [n, c] : channels)
                if (words[2] == n) { track.channel = c; known = true; }
            if (!known) { report("unknown channel " + Quoted(words[2]) + " (x y rot sx sy pic)"); continue; }
            if (words[3] == "linear") track.ease = Ease::Linear;
            else if (words[3] == "ease") track.ease = Ease::Smooth;
            else if (words[3] == "step") track.ease = Ease::Step;
            else { report("unknown ease " + Quoted(words[3]) + " (linear ease step)"); continue; }
            // Applies whatever ease the line names: a value between two picture indices would show
            // an unrelated picture on the way.
            if (track.channel == Channel::Picture) track.ease = Ease::Step;
            bool ok = true;
            for (size_t w = 4; w < words.size() && ok; ++w) {
                std::string_view word = words[w];
                size_t eq = word.find('=');
                Keyframe key;
                if (eq == std::string_view::npos || !ParseFloat(word.substr(0, eq), key.time) || key.time < 0) {
                    report("key needs time=value, got " + Quoted(word));
                    ok = false;
                    break;
                }
                std::string_view value = word.substr(eq + 1);
                if (track.channel == Channel::Picture) {
                    int pic = part.FindPicture(value);
                    if (pic < 0) { report("part " + Quoted(part.name) + " has no picture " + Quoted(value)); ok = false; break; }
                    key.value = float(pic);
                } else if (!ParseFloat(value, key.value)) {
                    report("key needs time=value, got " + Quoted(word));
                    ok = false;
                    break;
                }
                // Strictly increasing times are what SampleTrack's search and its first and last
                // key tests depend on.
                if (!track.keys.empty() && key.time <= track.keys.back().time) {
                    report("key times must increase, got " + Quoted(word));
                    ok = false;
                    break;
                }
                track.keys.push_back(key);
            }
            if (!ok) continue;
            bool duplicate = false;
            // One track per part and channel, since during evaluation a second one would simply
            // overwrite the first.
            for (auto& t : clip.tracks) duplicate |= t.part == track.part && t.channel == track.channel;
            if (duplicate) { report("duplicate track " + Quoted(std::string(words[1]) + " " + std::string(words[2]))); continue; }
            clip.tracks.push_back(std::move(track));
        } else {
            report("unknown line " + Quoted(kind));
        }
    }
    if (!haveLength) Log::Line(std::string(fileName) + ": no length line, using 1 s");
    // Taking the last key is sound because a track line needs at least one key to be accepted.
    // This is just a notice, with a little tolerance for rounding; the track stays in the clip.
    for (auto& t : clip.tracks)
        if (t.keys.back().time > clip.length + 1e-4f)
            Log::Line(std::string(fileName) + ": a key of part " + Quoted(rig.parts[size_t(t.part)].name) +
                      " lies after the clip's length");
    return clip;
}

// ---- files ----

namespace {

// Quiet when the file is missing: the rig loader says which rig or clip wanted it.
bool ReadText(const std::string& relative, std::string& out)
{
    if (Resources::Locate(relative).empty()) return false;
    std::optional<std::string> text = Resources::ReadText(relative);
    if (!text) return false;
    out = std::move(*text);
    return true;
}

// This game's rigs, a part of the current Context; failures are kept too.
struct RigCache {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const Rig>, std::less<>> rigs;
};

RigCache& TheCache() { return Context::Current().Get<RigCache>(); }
std::mutex& CacheMutex() { return TheCache().mutex; }
// Hands out the map without locking, so the caller must hold CacheMutex for as long as it uses the
// reference.
std::map<std::string, std::shared_ptr<const Rig>, std::less<>>& Cache() { return TheCache().rigs; }

} // namespace

std::shared_ptr<const Rig> LoadRig(std::string_view name)
{
    // Held through reading and parsing, so a second thread that wants the same rig waits and then
    // finds it in the cache. The mutex is not recursive: nothing called from here may load a rig
    // or clear the cache.
    std::lock_guard lock(CacheMutex());
    auto& cache = Cache();
    // The entry can be null, which means an earlier attempt failed; it is returned without trying
    // again.
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::string file = "data/rigs/" + std::string(name) + ".rig";
    std::string text;
    std::shared_ptr<const Rig> result;
    if (!ReadText("rigs/" + std::string(name) + ".rig", text)) {
        Log::Line(file + ": cannot read rig");
    } else {
        PictureSizer sizer = [](const std::string& picture) -> std::optional<Rect> {
            std::string svg;
            if (!ReadText("art/" + picture, svg)) return std::nullopt;
            return SvgBox(svg);
        };
        std::vector<RigClipRef> clipRefs;
        std::unique_ptr<Rig> rig = ParseRig(text, file, sizer, &clipRefs);
        if (rig) {
            // A rig without a valid rig line takes the name it was loaded by.
            if (rig->name.empty()) rig->name = std::string(name);
            for (auto& ref : clipRefs) {
                std::string clipFile = "rigs/" + std::string(name) + "/" + ref.name + ".clip";
                std::string clipText;
                if (!ReadText(clipFile, clipText)) {
                    Log::Line(file + ":" + std::to_string(ref.line) + ": clip " + Quoted(ref.name) + " has no file data/" + clipFile);
                    continue;
                }
                // A clip listed twice is kept once, from its first successful reading.
                if (rig->FindClip(ref.name)) continue;
                if (auto clip = ParseClip(clipText, "data/" + clipFile, ref.name, *rig)) rig->clips.push_back(std::move(*clip));
            }
            result = std::move(rig);
        }
    }
    // Failures are cached too, so a broken rig logs once rather than every frame.
    cache.emplace(std::string(name), result);
    return result;
}

// Drops the cache's own references: rigs still held elsewhere live on, and the next LoadRig reads
// the files anew, including those that failed before.
void ClearRigCache()
{
    std::lock_guard lock(CacheMutex());
    Cache().clear();
}

} // namespace engine
