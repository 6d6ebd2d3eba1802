// Rig and clip text: what a good file gives, and the one log line each kind of mistake gives.
#include <gtest/gtest.h>

#include "engine/anim/rig.h"
#include "engine/core/log.h"

using namespace engine;

namespace {

// Stands in for measuring picture files, so no test here needs them on disk: any name holding
// "missing" cannot be read, all others are 40x20.
std::optional<Rect> FakeSizer(const std::string& file)
{
    if (file.find("missing") != std::string::npos) return std::nullopt;
    return Rect{0, 0, 40, 20};
}

const char* kRig = R"(# a small rig
rig tester
dir chara/t
part body  parent=-    picture=body.svg pivot=20,18 at=0,-100 z=10
part head  parent=body picture=head.svg pivot=20,20 at=0,-30 z=20   # on top
part eyes  parent=head picture=open:eyes_open.svg,closed:eyes_closed.svg pivot=1,2 at=3,4 z=5
clip idle
clip wave
)";

TEST(ParseRig, ReadsPartsPicturesAndClipNames)
{
    Log::Capture log;
    std::vector<RigClipRef> clips;
    auto rig = ParseRig(kRig, "t.rig", FakeSizer, &clips);
    ASSERT_TRUE(rig);
    // front() runs only when the expectation fails, as gtest evaluates the streamed message only
    // then, so an empty log is no problem here.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    EXPECT_EQ(rig->name, "tester");
    ASSERT_EQ(rig->parts.size(), 3u);
    const RigPart& eyes = rig->parts[2];
    EXPECT_EQ(eyes.parent, 1);
    EXPECT_EQ(eyes.pivot, (Vec2{1, 2}));
    EXPECT_EQ(eyes.rest, (Vec2{3, 4}));
    ASSERT_EQ(eyes.pictures.size(), 2u);
    EXPECT_EQ(eyes.pictures[1].key, "closed");
    // The folder from the dir line is put in front of the picture's file name.
    EXPECT_EQ(eyes.pictures[1].file, "chara/t/eyes_closed.svg");
    EXPECT_EQ(eyes.pictures[1].box, (Rect{0, 0, 40, 20}));
    EXPECT_EQ(rig->parts[0].parent, -1);
    // Part indexes by rising z: eyes 5, body 10, head 20. Nesting does not matter, so the eyes
    // come before the head they hang from.
    EXPECT_EQ(rig->drawOrder, (std::vector<int>{2, 0, 1}));
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0].name, "idle");
    EXPECT_EQ(clips[1].name, "wave");
    EXPECT_EQ(clips[1].line, 8);
}

struct BadRigCase {
    const char* line;       // appended as line 3 after a good root part
    const char* message;    // the log line expected
    // Body and tail make 2; it is 3 when the bad line's part is kept too.
    size_t partsLeft;
};
void PrintTo(const BadRigCase& c, std::ostream* os) { *os << c.line; }

class BadRigLines : public ::testing::TestWithParam<BadRigCase> {};

TEST_P(BadRigLines, LogFileAndLineAndKeepTheRest)
{
    const BadRigCase& c = GetParam();
    std::string text = "rig t\npart body parent=- picture=b.svg pivot=0,0 at=0,0\n" + std::string(c.line) +
                       "\npart tail parent=body picture=t.svg pivot=0,0 at=0,0\n";
    Log::Capture log;
    auto rig = ParseRig(text, "data/rigs/t.rig", FakeSizer);
    ASSERT_TRUE(rig);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], c.message);
    EXPECT_EQ(rig->parts.size(), c.partsLeft);
    EXPECT_GE(rig->FindPart("tail"), 0) << "a good line after a bad one still loads";
}

// Several cases leave out pivot and at and still expect one message about something else, so those
// keys are optional. A second body adds no part, and 3e24 is a valid number refused for its range.
// The blink lines declare no part of their own, so 2 parts remain.
INSTANTIATE_TEST_SUITE_P(Lines, BadRigLines, ::testing::Values(
    BadRigCase{"part armL parent=chest picture=a.svg pivot=0,0 at=0,0",
               "data/rigs/t.rig:3: unknown parent \"chest\"", 2},
    BadRigCase{"part body parent=- picture=a.svg",
               "data/rigs/t.rig:3: duplicate part \"body\"", 2},
    BadRigCase{"part arm parent=body picture=a.svg pivot=1 at=0,0",
               "data/rigs/t.rig:3: pivot needs x,y, got \"1\"", 2},
    BadRigCase{"part arm parent=body picture=a.svg at=0,x",
               "data/rigs/t.rig:3: at needs x,y, got \"0,x\"", 2},
    BadRigCase{"part arm parent=body picture=a.svg colour=red",
               "data/rigs/t.rig:3: unknown key \"colour\"", 2},
    BadRigCase{"part arm parent=body picture=a.svg z",
               "data/rigs/t.rig:3: expected key=value, got \"z\"", 2},
    BadRigCase{"part arm picture=a.svg",
               "data/rigs/t.rig:3: part \"arm\" needs parent= (- for the root)", 2},
    BadRigCase{"part arm parent=body",
               "data/rigs/t.rig:3: part \"arm\" needs picture=", 2},
    BadRigCase{"part eyes parent=body picture=open:a.svg,b.svg",
               "data/rigs/t.rig:3: picture list needs key:file items, got \"b.svg\"", 2},
    BadRigCase{"part eyes parent=body picture=open:a.svg,open:b.svg",
               "data/rigs/t.rig:3: duplicate picture key \"open\"", 2},
    // A missing picture keeps the part (drawn as nothing) so clips that move it still load.
    BadRigCase{"part arm parent=body picture=missing.svg",
               "data/rigs/t.rig:3: picture \"missing.svg\" of part \"arm\" cannot be read", 3},
    BadRigCase{"bone arm", "data/rigs/t.rig:3: unknown line \"bone\"", 2},
    BadRigCase{"part arm parent=body picture=a.svg z=3e24",
               "data/rigs/t.rig:3: z needs a number from -100000 to 100000, got \"3e24\"", 2},
    BadRigCase{"part hair parent=body picture=a.svg lag=2",
               "data/rigs/t.rig:3: lag needs seconds from 0 to 1, got \"2\"", 2},
    BadRigCase{"blink eyes open=open frames=closed every=3",
               "data/rigs/t.rig:3: blink: unknown part \"eyes\"", 2},
    BadRigCase{"blink body open=shut frames=closed every=3",
               "data/rigs/t.rig:3: blink: \"body\" has no picture \"shut\"", 2},
    BadRigCase{"blink body every=3,x",
               "data/rigs/t.rig:3: blink: every needs seconds, got \"3,x\"", 2},
    BadRigCase{"blink body frame=0.05",
               "data/rigs/t.rig:3: blink needs frames= and every=", 2}));

TEST(ParseRig, NoPartsIsNull)
{
    Log::Capture log;
    // A rig without parts gives no result; the message carries no line number because it concerns
    // the whole file.
    EXPECT_FALSE(ParseRig("# empty\n\nrig x\n", "data/rigs/x.rig", FakeSizer));
    EXPECT_TRUE(log.Contains("data/rigs/x.rig: no parts"));
}

// Clips are parsed against a rig, which turns part names and picture keys into indexes. The local
// capture takes whatever ParseRig logs and ends with the function, so tests start their own
// capture after calling this one.
std::unique_ptr<Rig> SmallRig()
{
    Log::Capture quiet;
    return ParseRig(kRig, "t.rig", FakeSizer);
}

TEST(ParseClip, ReadsTracksInOrder)
{
    auto rig = SmallRig();
    Log::Capture log;
    auto clip = ParseClip("length 2.5\nloop no\n"
                          "track head rot ease 0=0 1.25=-8 2.5=0\n"
                          "track eyes pic linear 0=open 2=closed\n",
                          "idle.clip", "idle", *rig);
    ASSERT_TRUE(clip);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(clip->name, "idle");
    EXPECT_FLOAT_EQ(clip->length, 2.5f);
    EXPECT_FALSE(clip->loop);
    ASSERT_EQ(clip->tracks.size(), 2u);
    EXPECT_EQ(clip->tracks[0].part, 1);
    EXPECT_EQ(clip->tracks[0].channel, Channel::Rotation);
    // The word "ease" in the text means Ease::Smooth.
    EXPECT_EQ(clip->tracks[0].ease, Ease::Smooth);
    EXPECT_EQ(clip->tracks[0].keys[1].value, -8);
    EXPECT_EQ(clip->tracks[1].ease, Ease::Step) << "picture swaps never blend";
    // A pic key stores the index in the part's picture list: open is 0, closed is 1.
    EXPECT_EQ(clip->tracks[1].keys[1].value, 1);
}

struct BadClipCase {
    const char* line;
    const char* message;
};
void PrintTo(const BadClipCase& c, std::ostream* os) { *os << c.line; }

class BadClipLines : public ::testing::TestWithParam<BadClipCase> {};

TEST_P(BadClipLines, LogFileAndLineAndKeepTheRest)
{
    auto rig = SmallRig();
    std::string text = "length 2\n" + std::string(GetParam().line) + "\ntrack body y ease 0=0 1=-3\n";
    Log::Capture log;
    auto clip = ParseClip(text, "data/rigs/t/walk.clip", "walk", *rig);
    ASSERT_TRUE(clip);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], GetParam().message);
    // back() on an empty list is undefined, so the test stops here if no track loaded.
    ASSERT_FALSE(clip->tracks.empty());
    EXPECT_EQ(clip->tracks.back().channel, Channel::Y) << "the good track after the bad line loads";
}

INSTANTIATE_TEST_SUITE_P(Lines, BadClipLines, ::testing::Values(
    BadClipCase{"track armL rot ease 0=0", "data/rigs/t/walk.clip:2: unknown part \"armL\""},
    BadClipCase{"track head spin ease 0=0", "data/rigs/t/walk.clip:2: unknown channel \"spin\" (x y rot sx sy pic)"},
    BadClipCase{"track head rot bounce 0=0", "data/rigs/t/walk.clip:2: unknown ease \"bounce\" (linear ease step)"},
    BadClipCase{"track head rot ease", "data/rigs/t/walk.clip:2: track needs a part, a channel, an ease and keys"},
    BadClipCase{"track head rot ease 0=0 0.5", "data/rigs/t/walk.clip:2: key needs time=value, got \"0.5\""},
    BadClipCase{"track head rot ease 0=zero", "data/rigs/t/walk.clip:2: key needs time=value, got \"0=zero\""},
    BadClipCase{"track head rot ease 1=0 0.5=2", "data/rigs/t/walk.clip:2: key times must increase, got \"0.5=2\""},
    BadClipCase{"track eyes pic step 0=wink", "data/rigs/t/walk.clip:2: part \"eyes\" has no picture \"wink\""},
    BadClipCase{"track body y ease 0=5", "data/rigs/t/walk.clip:3: duplicate track \"body y\""},
    BadClipCase{"loop maybe", "data/rigs/t/walk.clip:2: loop needs yes or no"},
    BadClipCase{"length -1", "data/rigs/t/walk.clip:2: length needs seconds above 0"},
    BadClipCase{"frames 24", "data/rigs/t/walk.clip:2: unknown line \"frames\""}));

TEST(ParseClip, KeyAfterLengthIsReported)
{
    auto rig = SmallRig();
    Log::Capture log;
    auto clip = ParseClip("length 1\ntrack head x linear 0=0 2=5\n", "data/rigs/t/x.clip", "x", *rig);
    ASSERT_TRUE(clip);
    // A key at 2 in a clip of length 1 is reported but does not reject the clip. The message names
    // the part rather than a line.
    EXPECT_TRUE(log.Contains("data/rigs/t/x.clip: a key of part \"head\" lies after the clip's length"));
}

struct SvgBoxCase {
    const char* svg;
    Rect box;   // empty: none
};
void PrintTo(const SvgBoxCase& c, std::ostream* os) { *os << c.svg; }

class SvgBoxes : public ::testing::TestWithParam<SvgBoxCase> {};

TEST_P(SvgBoxes, ReadsViewBoxFirst)
{
    auto box = SvgBox(GetParam().svg);
    if (GetParam().box.Empty()) {
        EXPECT_FALSE(box);
    } else {
        ASSERT_TRUE(box);
        EXPECT_EQ(*box, GetParam().box);
    }
}

// viewBox wins over width and height, so the first case gives 120x240 and not 10x20. Its numbers
// may be split by spaces or commas, and its origin may be negative while a negative width is
// refused. Without it both width and height are needed, the origin is 0,0, and only an svg element
// counts.
INSTANTIATE_TEST_SUITE_P(Headers, SvgBoxes, ::testing::Values(
    SvgBoxCase{"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"20\" viewBox=\"0 0 120 240\">", {0, 0, 120, 240}},
    SvgBoxCase{"<?xml version=\"1.0\"?>\n<svg viewBox='-60,-900 30.5,8'>", {-60, -900, 30.5f, 8}},
    SvgBoxCase{"<svg width=\"64\" height=\"32\">", {0, 0, 64, 32}},
    SvgBoxCase{"<svg stroke-width=\"3\" height=\"32\">", {}},   // stroke-width is not width
    SvgBoxCase{"<svg viewBox=\"0 0 -4 5\">", {}},
    SvgBoxCase{"<rect width=\"3\" height=\"4\"/>", {}}));

} // namespace
