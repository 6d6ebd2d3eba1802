/*
 * Exercises the preference store against real files in temporary folders: round trips, damaged and
 * unreadable files, failed writes, and writers killed part way. Most tests open a store, change
 * it, and let it close or flush, since changes are queued and only then sure to be on disk; a
 * second store or PrefStore::Parse then shows what the file holds. Log::Capture counts the
 * messages, so a good file must open silently and a bad one must be reported once. The kill tests
 * fork a child to do the writing and steer it through PrefStore::writeStepHook, which has to be
 * set after the store opens and before the change under test.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/prefs.h"
#include "engine/platform/worker.h"
#include "temp_dir.h"
#include "threadless_game.h"

using namespace engine;
using testutil::ReadFile;
using testutil::TempDir;
using testutil::WriteFile;
namespace fs = std::filesystem;

namespace {

// Appends one char at a time because the first byte is zero, which would end a string built from a
// C literal.
std::string AllBytes()
{
    std::string s;
    for (int b = 0; b < 256; ++b) s += char(b);
    return s;
}

// Compares bits, so -0.0f does not pass for 0.0f as it would with ==. NaN never equals itself, and
// any NaN is accepted for another.
bool SameFloat(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

// ---- round trip --------------------------------------------------------------------------

struct RoundTripCase {
    // Becomes part of the test name, so it must be unique and hold only letters and digits.
    const char* name;
    std::string key;
    // The type of the literal picks the alternative, and that in turn picks the setter and getter:
    // 5 is stored as an int, 1.5f as a float.
    PrefStore::Value value;
};

// GoogleTest finds this by argument type and prints the short name instead of raw bytes or a
// 200,000-character value.
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

class PrefsRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// The ASSERT leaves only this helper, not the calling test. The last branch takes for granted that
// whatever is neither int nor float is a string; std::get would throw for a new alternative.
void ExpectStored(const PrefStore& store, const std::string& key, const PrefStore::Value& value)
{
    ASSERT_TRUE(store.HasKey(key));
    if (const int* i = std::get_if<int>(&value))
        EXPECT_EQ(store.GetInt(key), *i);
    else if (const float* f = std::get_if<float>(&value))
        EXPECT_TRUE(SameFloat(store.GetFloat(key), *f)) << store.GetFloat(key) << " vs " << *f;
    else
        EXPECT_EQ(store.GetString(key), std::get<std::string>(value));
}

void Store(PrefStore& store, const std::string& key, const PrefStore::Value& value)
{
    if (const int* i = std::get_if<int>(&value))
        store.SetInt(key, *i);
    else if (const float* f = std::get_if<float>(&value))
        store.SetFloat(key, *f);
    else
        store.SetString(key, std::get<std::string>(value));
}

TEST_P(PrefsRoundTrip, ValueReadsBackAfterReopen)
{
    const RoundTripCase& c = GetParam();
    TempDir dir;
    std::string path = dir.File("prefs.txt");
    Log::Capture log;
    {
        // The inner scope closes the store, which puts its changes on disk before the file is
        // opened again.
        PrefStore store(path);
        Store(store, c.key, c.value);
        ExpectStored(store, c.key, c.value);
    }
    PrefStore again(path);
    ExpectStored(again, c.key, c.value);
    // The message part runs only when the check fails, that is when there is a line for front() to
    // return.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    // The file keeps one record a line whatever the bytes: header, record, end line.
    std::string text = ReadFile(path);
    // The Newlines value alone holds three line breaks, so writing it unescaped would give six
    // here.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
}

// Besides the limits of each type, the cases aim at the file syntax: separators, line breaks and
// backslashes in keys as well as values. Text that merely looks like an escape, such as a
// backslash followed by x41, must come back as those same characters.
const RoundTripCase kRoundTrips[] = {
    {"IntZero", "ChapterOneQuiz", 0},
    {"IntMax", "ChapterTwoQuiz", std::numeric_limits<int>::max()},
    {"IntMin", "ChapterThreeQuiz", std::numeric_limits<int>::min()},
    {"FloatVolume", "bgmVolume", 0.7f},
    {"FloatThird", "seVolume", 1.0f / 3.0f},
    {"FloatNegativeZero", "z", -0.0f},
    {"FloatSmallestSubnormal", "tiny", std::numeric_limits<float>::denorm_min()},
    {"FloatMax", "big", FLT_MAX},
    {"FloatInfinity", "inf", -std::numeric_limits<float>::infinity()},
    {"FloatNaN", "nan", std::numeric_limits<float>::quiet_NaN()},
    {"EmptyString", "finalAnswer0", std::string()},
    {"Korean", "finalAnswer1", std::string("안녕하세요, 반가워요")},
    {"Japanese", "finalAnswer2", std::string("こんにちは。日本語（にほんご）")},
    {"Newlines", "finalAnswer3", std::string("one\ntwo\r\nthree\n")},
    {"CommaEqualsBackslash", "k", std::string("a,b=c\\d\\s\\x41")},
    {"SpacesAndTabs", "k", std::string("  lead\tand trail  ")},
    {"EveryByte", "bytes", AllBytes()},
    {"VeryLong", "long", std::string(200000, 'x') + "끝"},
    {"EmptyKey", "", 5},
    {"OddKey", "key with spaces=and,\n\\ 키 キー", std::string("v")},
    {"BinaryKey", AllBytes(), 1.5f},
};

INSTANTIATE_TEST_SUITE_P(Values, PrefsRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Prefs, ManyKeysShareOneFileWithoutInterfering)
{
    TempDir dir;
    std::string path = dir.File("prefs.txt");
    {
        PrefStore store(path);
        // The case name in front keeps the keys apart: two cases use the key "k" and would
        // otherwise overwrite each other.
        for (const RoundTripCase& c : kRoundTrips) Store(store, std::string(c.name) + c.key, c.value);
    }
    Log::Capture log;
    PrefStore again(path);
    for (const RoundTripCase& c : kRoundTrips) ExpectStored(again, std::string(c.name) + c.key, c.value);
    EXPECT_TRUE(log.Lines().empty());
}

// ---- reads of missing keys and keys of another type ----------------------------------------

struct ReadCase {
    const char* key;
    bool has;
    int asInt;
    float asFloat;
    const char* asString;
};

// Runs all three getters on each key. A getter of the wrong type gives the same default as a
// missing key, so only HasKey tells the two apart.
TEST(Prefs, MissingOrMismatchedKeysReadAsDefaults)
{
    TempDir dir;
    PrefStore store(dir.File("prefs.txt"));
    store.SetInt("i", 7);
    store.SetFloat("f", 0.5f);
    store.SetString("s", "42");
    const ReadCase cases[] = {
        {"i", true, 7, 0.0f, ""},
        {"f", true, 0, 0.5f, ""},
        {"s", true, 0, 0.0f, "42"},   // a string that looks like a number is still a string
        {"missing", false, 0, 0.0f, ""},
        {"I", false, 0, 0.0f, ""},    // keys are case-sensitive
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.HasKey(c.key), c.has);
        EXPECT_EQ(store.GetInt(c.key), c.asInt);
        EXPECT_EQ(store.GetFloat(c.key), c.asFloat);
        EXPECT_EQ(store.GetString(c.key), c.asString);
    }
}

TEST(Prefs, SettingAnotherTypeReplacesTheValue)
{
    TempDir dir;
    std::string path = dir.File("prefs.txt");
    {
        PrefStore store(path);
        // The second set must replace both value and type. After reopening, the int getter gives
        // 0, so no trace of the 3 may remain in the file.
        store.SetInt("k", 3);
        store.SetString("k", "three");
        store.SetInt("gone", 1);
        store.DeleteKey("gone");
    }
    PrefStore again(path);
    EXPECT_EQ(again.GetInt("k"), 0);
    EXPECT_EQ(again.GetString("k"), "three");
    EXPECT_FALSE(again.HasKey("gone"));
}

TEST(Prefs, OpeningCreatesTheFile)
{
    TempDir dir;
    std::string path = dir.File("prefs.txt");
    PrefStore store(path);
    EXPECT_EQ(store.Path(), path);
    // Checked while the store is still open and unflushed, so the file must be written by the
    // constructor itself. A firstBadLine of 0 means no bad line, as lines count from 1.
    EXPECT_TRUE(fs::is_regular_file(path));
    EXPECT_EQ(PrefStore::Parse(ReadFile(path)).firstBadLine, 0);
}

// ---- damaged files -----------------------------------------------------------------------

std::map<std::string, PrefStore::Value, std::less<>> Sample()
{
    return {{"a", 1}, {"b", 2.5f}, {"c", std::string("다섯, five")}, {"d", 4}};
}

// The clean file of Sample(): header, records a..d on lines 2..5, end line 6.
std::string SampleText() { return PrefStore::Serialize(Sample()); }

std::string ReplaceLine(std::string text, int lineNo, const std::string& with)
{
    size_t start = 0;
    for (int i = 1; i < lineNo; ++i) start = text.find('\n', start) + 1;
    size_t end = text.find('\n', start);
    return text.replace(start, end - start, with);
}

// Flips one bit of the thirteenth byte, which leaves the length and the line numbering alone. The
// chosen line must be longer than 12 bytes, or the change lands on a line break or in the next
// record.
std::string FlipByteOfLine(std::string text, int lineNo)
{
    size_t start = 0;
    for (int i = 1; i < lineNo; ++i) start = text.find('\n', start) + 1;
    text[start + 12] ^= 0x01;
    return text;
}

struct DamageCase {
    const char* name;
    std::string content;                 // what the file holds when opened
    // Must be in the order a, b, c, d, because the test collects the surviving keys in that order
    // and compares whole vectors.
    std::vector<std::string> kept;       // keys expected to survive
    // Only the start has to match, so ":4: " checks the line number and leaves the reason open.
    const char* where;                   // expected start of the log line after the folder
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class PrefsDamaged : public ::testing::TestWithParam<DamageCase> {};

TEST_P(PrefsDamaged, KeepsReadableRecordsMovesFileAsideAndLogsOnce)
{
    const DamageCase& c = GetParam();
    TempDir dir;
    std::string path = dir.File("prefs.txt");
    // This case is recognised by its name, so renaming it in the list below means changing it here
    // too.
    if (std::string(c.name) == "FolderInPlaceOfFile")
        fs::create_directory(path);
    else
        WriteFile(path, c.content);

    Log::Capture log;
    {
        PrefStore store(path);
        std::vector<std::string> kept;
        for (const char* key : {"a", "b", "c", "d"})
            if (store.HasKey(key)) kept.push_back(key);
        EXPECT_EQ(kept, c.kept);
        if (store.HasKey("c")) {
            EXPECT_EQ(store.GetString("c"), "다섯, five");
        }
        if (store.HasKey("b")) {
            EXPECT_EQ(store.GetFloat("b"), 2.5f);
        }
    }
    ASSERT_EQ(log.Lines().size(), 1u);
    std::string line = log.Lines()[0];
    EXPECT_EQ(line.rfind(path + c.where, 0), 0u) << line;
    // The message also gives the number of records kept, for example "2 of " when b and c survive.
    EXPECT_NE(line.find(std::to_string(c.kept.size()) + " of "), std::string::npos) << line;
    EXPECT_TRUE(fs::exists(path + ".damaged-1")) << line;
    if (!fs::is_directory(path + ".damaged-1")) {
        // The copy set aside must hold the original bytes, so nothing dropped during the repair is
        // lost for good.
        EXPECT_EQ(ReadFile(path + ".damaged-1"), c.content);
    }

    // The repaired file opens clean and holds what was kept.
    log.Clear();
    PrefStore again(path);
    EXPECT_TRUE(log.Lines().empty());
    for (const std::string& key : c.kept) EXPECT_TRUE(again.HasKey(key)) << key;
}

// The seed is fixed and the standard defines the output of mt19937, so each run gets the same
// bytes. The cast keeps the low eight bits, so line breaks and zero bytes can turn up.
std::string Garbage()
{
    std::mt19937 rng(7);
    std::string s;
    for (int i = 0; i < 3000; ++i) s += char(rng());
    return s;
}

std::string CutInsideLine(int lineNo)
{
    std::string text = SampleText();
    size_t start = 0;
    for (int i = 1; i < lineNo; ++i) start = text.find('\n', start) + 1;
    return text.substr(0, start + 15);
}

INSTANTIATE_TEST_SUITE_P(Files, PrefsDamaged, ::testing::Values(
    DamageCase{"EmptyFile", "", {}, ":1: empty file"},
    DamageCase{"BadHeader", ReplaceLine(SampleText(), 1, "prefs v1"), {"a", "b", "c", "d"}, ":1: bad header"},
    DamageCase{"NewerVersion", ReplaceLine(SampleText(), 1, "homestay-prefs 9"), {"a", "b", "c", "d"},
               ":1: unknown file version"},
    DamageCase{"BadChecksum", FlipByteOfLine(SampleText(), 3), {"a", "c", "d"}, ":3: bad checksum"},
    DamageCase{"TwoBadRecords", FlipByteOfLine(FlipByteOfLine(SampleText(), 2), 5), {"b", "c"},
               ":2: bad checksum"},
    DamageCase{"TruncatedInsideRecord", CutInsideLine(4), {"a", "b"}, ":4: "},
    DamageCase{"TruncatedBeforeEndLine", SampleText().substr(0, SampleText().rfind("end")),
               {"a", "b", "c", "d"}, ":6: truncated (no end line)"},
    DamageCase{"TruncatedInsideHeader", std::string("homest"), {}, ":1: bad header"},
    DamageCase{"WrongCount", ReplaceLine(SampleText(), 6, "end 9"), {"a", "b", "c", "d"},
               ":6: record count does not match"},
    DamageCase{"TextAfterEnd", SampleText() + "more\n", {"a", "b", "c", "d"}, ":7: text after the end line"},
    DamageCase{"LineLostFromMiddle", ReplaceLine(SampleText(), 3, ""), {"a", "c", "d"}, ":3: damaged record"},
    DamageCase{"BinaryGarbage", Garbage(), {}, ":1: bad header"},
    DamageCase{"GarbageAfterHeader", "homestay-prefs 1\n" + Garbage(), {}, ":2: "},
    DamageCase{"FolderInPlaceOfFile", "", {}, ": a folder, not a file"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Prefs, SecondDamageDoesNotOverwriteTheFirstCopy)
{
    TempDir dir;
    std::string path = dir.File("prefs.txt");
    WriteFile(path, "first damage");
    { PrefStore store(path); }
    // The first opening has moved the bad file aside and left a repaired one, which this
    // overwrites. Capture starts afterwards, so only the second opening is counted.
    WriteFile(path, "second damage");
    Log::Capture log;
    { PrefStore store(path); }
    EXPECT_EQ(ReadFile(path + ".damaged-1"), "first damage");
    EXPECT_EQ(ReadFile(path + ".damaged-2"), "second damage");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find(".damaged-2"), std::string::npos) << log.Lines()[0];
}

TEST(Prefs, LeftoverTempFileIsIgnoredAndRemoved)
{
    TempDir dir;
    std::string path = dir.File("prefs.txt");
    WriteFile(path, SampleText());
    // The leftover differs from the real file in the record of key a, so reading 1 for it proves
    // the values came from prefs.txt.
    WriteFile(path + ".tmp", ReplaceLine(SampleText(), 2, "half a rec"));
    Log::Capture log;
    PrefStore store(path);
    EXPECT_EQ(store.GetInt("a"), 1);
    EXPECT_EQ(store.GetInt("d"), 4);
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    EXPECT_TRUE(log.Lines().empty());
}

TEST(Prefs, WriteFailureLogsOnceAndKeepsValuesInMemory)
{
    TempDir dir;
    std::string path = dir.File("no-such-folder/prefs.txt");
    Log::Capture log;
    PrefStore store(path);
    // Opening, two changes and a flush all meet the missing folder, yet only one message may be
    // logged for the whole run of failures.
    store.SetInt("ChapterOneQuiz", 3);
    store.SetFloat("bgmVolume", 0.25f);
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(store.GetInt("ChapterOneQuiz"), 3);
    EXPECT_EQ(store.GetFloat("bgmVolume"), 0.25f);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].rfind(path + ": cannot save preferences", 0), 0u) << log.Lines()[0];

    // Once the folder exists the next change saves everything held in memory.
    fs::create_directory(dir.File("no-such-folder"));
    store.SetString("finalAnswer0", "はい");
    EXPECT_TRUE(store.Flush());
    PrefStore again(path);
    EXPECT_EQ(again.GetInt("ChapterOneQuiz"), 3);
    EXPECT_EQ(again.GetString("finalAnswer0"), "はい");
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(Prefs, EmptyPathStoreLivesInMemory)
{
    Log::Capture log;
    PrefStore store("");
    store.SetInt("k", 9);
    EXPECT_EQ(store.GetInt("k"), 9);
    EXPECT_TRUE(log.Lines().empty());
}

// ---- a writer killed at random moments ---------------------------------------------------

std::string StringFor(int i) { return "답 " + std::to_string(i) + ", 答え\n"; }

// The string goes first, so at any moment "s" holds StringFor(k) or StringFor(k + 1).
[[noreturn]] void WriteForever(const std::string& path)
{
    // Runs in the forked child. Numbering goes on from the stored k, so it rises from round to
    // round. The loop has an end in case the kill never comes, and _exit leaves without running
    // the exit handlers copied from the parent.
    PrefStore store(path);
    int start = store.GetInt("k");
    for (int i = start + 1; i < start + 10000000; ++i) {
        store.SetString("s", StringFor(i));
        store.SetInt("k", i);
    }
    _exit(0);
}

// Parses the file without opening a store, because opening removes the .tmp file that the child
// may be writing at that moment. A missing key gives 0, which is also where the first round
// starts.
int OnDiskK(const std::string& path)
{
    PrefStore::ParseResult parsed = PrefStore::Parse(ReadFile(path));
    auto it = parsed.values.find("k");
    return it == parsed.values.end() ? 0 : std::get<int>(it->second);
}

TEST(PrefsCrash, KilledWriterLeavesOldOrNewValueNeverGarbage)
{
    TempDir dir;
    std::string path = dir.File("prefs.txt");
    { PrefStore create(path); }
    std::mt19937 rng(12345);
    int last = 0;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The parent has no store open here, so the child starts from the file alone and opens its
        // own.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) WriteForever(path);

        // Kill once the writer has made progress: the first round at once, then after a short
        // random delay so the kill lands anywhere in the write, fsync and rename sequence.
        for (int spin = 0; spin < 20000 && OnDiskK(path) <= last; ++spin) usleep(100);
        if (round > 0) {
            // The extra delay is between 0 and 3 ms.
            timespec pause{0, long(std::uniform_int_distribution<int>(0, 3000000)(rng))};
            nanosleep(&pause, nullptr);
        }
        kill(child, SIGKILL);
        int status = 0;
        // Waiting makes sure the child is gone before the file is read, and also collects its exit
        // status.
        waitpid(child, &status, 0);

        // The raw file is judged first, since opening a store on it would repair damage and hide
        // it.
        PrefStore::ParseResult parsed = PrefStore::Parse(ReadFile(path));
        EXPECT_EQ(parsed.firstBadLine, 0) << parsed.problem;
        Log::Capture log;
        PrefStore store(path);
        EXPECT_TRUE(log.Lines().empty());
        int k = store.GetInt("k");
        EXPECT_GT(k, last);   // the writer made progress and nothing went backwards
        std::string s = store.GetString("s");
        // Each turn saves s before k. With k = 7 on disk, s is either the text for 7 or already
        // the one for 8.
        EXPECT_TRUE(s == StringFor(k) || s == StringFor(k + 1)) << "k=" << k << " s=" << s;
        EXPECT_FALSE(fs::exists(path + ".tmp"));
        last = k;
    }
}

// ---- a file that cannot be read ----------------------------------------------------------

struct ReadErrorCase {
    const char* name;
    // A plain function pointer, so the lambdas in the case list cannot capture anything.
    bool (*make)(const std::string& path);   // false: this machine cannot show the fault
};

void PrintTo(const ReadErrorCase& c, std::ostream* os) { *os << c.name; }

class PrefsReadError : public ::testing::TestWithParam<ReadErrorCase> {};

// The player's progress is in the file: an unreadable file is left exactly as it is (never set
// aside, never overwritten, not even by later changes) and the game runs on defaults.
TEST_P(PrefsReadError, KeepsTheFileUntouchedAndRunsOnDefaults)
{
    TempDir dir;
    std::string path = dir.File("prefs.txt");
    if (!GetParam().make(path)) GTEST_SKIP() << "cannot make this fault here";
    // symlink_status looks at the link itself. In the IoError case the path is a link into /proc,
    // and following it would hide the link being replaced by a regular file.
    auto before = fs::symlink_status(path).type();
    Log::Capture log;
    {
        PrefStore store(path);
        EXPECT_FALSE(store.HasKey("a"));
        store.SetInt("ChapterOneQuiz", 5);
        EXPECT_EQ(store.GetInt("ChapterOneQuiz"), 5);   // still works in memory
        // Flush must report failure: the change lives in memory only, because writing it would
        // replace the unreadable file.
        EXPECT_FALSE(store.Flush());
    }
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].rfind(path + ": cannot read preferences (", 0), 0u) << log.Lines()[0];
    EXPECT_EQ(fs::symlink_status(path).type(), before);
    EXPECT_FALSE(fs::exists(path + ".damaged-1"));
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    // Only the NoPermission case has a regular file here. Its permissions must be given back
    // before the test can read it and compare the content.
    if (before == fs::file_type::regular) {
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(ReadFile(path), SampleText());
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, PrefsReadError, ::testing::Values(
    // Reading a process's own memory at offset 0 fails with an I/O error on Linux.
    ReadErrorCase{"IoError", [](const std::string& path) {
        // With an error code the call does not throw; a failure returns false and the test is
        // skipped.
        std::error_code ec;
        fs::create_symlink("/proc/self/mem", path, ec);
        return !ec;
    }},
    ReadErrorCase{"NoPermission", [](const std::string& path) {
        if (geteuid() == 0) return false;   // root reads anything
        WriteFile(path, SampleText());
        fs::permissions(path, fs::perms::none);
        return true;
    }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- writes off the main thread ----------------------------------------------------------

TEST(PrefsWrites, ManyQuickChangesAllReachTheFileByFlushAndByClose)
{
    TempDir dir;
    std::string path = dir.File("prefs.txt");
    {
        PrefStore store(path);
        for (int i = 0; i < 500; ++i) {
            store.SetInt("k", i);
            store.SetString("s" + std::to_string(i % 7), StringFor(i));
        }
        // Many writes to s0 may still be queued at this point. The delete comes last and must win
        // over them.
        store.DeleteKey("s0");
        ASSERT_TRUE(store.Flush());
        PrefStore::ParseResult onDisk = PrefStore::Parse(ReadFile(path));
        EXPECT_EQ(onDisk.firstBadLine, 0);
        EXPECT_EQ(std::get<int>(onDisk.values.at("k")), 499);
        EXPECT_EQ(onDisk.values.count("s0"), 0u);
        store.SetInt("k", 1000);   // queued, and the store closes at once
    }
    PrefStore again(path);
    EXPECT_EQ(again.GetInt("k"), 1000);
    // 496 is the last i below 500 with i % 7 == 6, as 7 * 70 + 6 = 496.
    EXPECT_EQ(again.GetString("s6"), StringFor(496));
    EXPECT_FALSE(fs::exists(path + ".tmp"));
}

// The browser's way: no threads, so the write waits for the main loop between frames. Every change
// made in one frame goes out in one write, and a store closed before its job ran leaves the job
// harmless (the pool may run it late, or drop it at exit).
TEST(PrefsWrites, WithoutThreadsTheMainLoopWritesAndCoalesces)
{
    testutil::ThreadlessGame game;
    TempDir dir;
    std::string path = dir.File("prefs.txt");
    // Gives -1 for a missing key, which differs from any value stored by this test.
    auto onDisk = [&](const char* key) {
        auto values = PrefStore::Parse(ReadFile(path)).values;
        auto it = values.find(key);
        return it == values.end() ? -1 : std::get<int>(it->second);
    };
    {
        PrefStore store(path);
        for (int i = 1; i <= 50; ++i) store.SetInt("rate", i);
        EXPECT_EQ(onDisk("rate"), -1);   // nothing written inside the frame
        // Static, so that the hook lambda can use it without a capture. It outlives the test,
        // hence the reset on the next line.
        static int steps;
        steps = 0;
        PrefStore::writeStepHook = [] { ++steps; };
        Worker::RunQueuedJobs();
        // The hook is removed before the store closes, so the write made on closing is not
        // counted.
        PrefStore::writeStepHook = nullptr;
        EXPECT_EQ(onDisk("rate"), 50);
        // A write takes a step per byte and a handful more: two writes would take twice the bytes.
        EXPECT_LT(steps, 2 * int(ReadFile(path).size())) << "fifty changes, one write";

        store.SetInt("rate", 99);   // queued, not yet run: closing writes it itself
    }
    EXPECT_EQ(onDisk("rate"), 99);
    Worker::RunQueuedJobs();   // the closed store's job runs now and finds nothing to do
    // Still reading 99 shows that the late job did not put an older value back.
    EXPECT_EQ(PrefStore(path).GetInt("rate"), 99);
}

// A full disk: the failed write leaves the old file whole, and the next write saves everything.
TEST(PrefsWrites, DiskFullLeavesTheOldFileWhole)
{
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    TempDir dir;
    std::string path = dir.File("prefs.txt");
    WriteFile(path, SampleText());
    Log::Capture log;
    // The store has to open before the link is made, because opening removes a leftover .tmp file.
    PrefStore store(path);
    // The temp file the write creates lands on a device that is always full.
    fs::create_symlink("/dev/full", path + ".tmp");
    store.SetString("c", std::string(5000, 'x'));
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(ReadFile(path), SampleText());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("cannot save preferences (write: "), std::string::npos) << log.Lines()[0];
    // The failed write must clear away its temporary file. If the link stayed, the next write
    // could end up on the full device again.
    EXPECT_FALSE(fs::exists(path + ".tmp"));

    // Only a changes here, yet c must be saved as well: a write puts out everything held in
    // memory, including what failed before.
    store.SetInt("a", 7);
    EXPECT_TRUE(store.Flush());
    PrefStore again(path);
    EXPECT_EQ(again.GetInt("a"), 7);
    EXPECT_EQ(again.GetString("c"), std::string(5000, 'x'));
}

// ---- a writer killed at points spread over one write -------------------------------------

// Old file: 40 small keys and a long "save"; the write changes "save" only. Killed anywhere,
// the file must open clean with "save" old or new and every other key as it was.
std::map<std::string, PrefStore::Value, std::less<>> KillOld()
{
    std::map<std::string, PrefStore::Value, std::less<>> v;
    for (int i = 0; i < 40; ++i) v["key" + std::to_string(i)] = i * 3;
    v["save"] = std::string(1500, 'o') + " 옛날";
    return v;
}
// Old and new differ in their long runs of letters and in their endings, so a mixture of the two
// equals neither.
const std::string kKillNew = std::string(1500, 'n') + " 새것 新しい";

int stepsSoFar = 0;
int killAtStep = 0;

void CountStep() { ++stepsSoFar; }
// Steps count from 1, so a killAtStep of 0 never fires. SIGKILL cannot be caught: no destructor or
// cleanup runs, much as in a real crash.
void KillAtStep()
{
    if (++stepsSoFar == killAtStep) raise(SIGKILL);
}

// Rehearses the same change on the same old file to learn how many steps it takes. The count is
// reset after opening, and the child below does likewise, so step numbers mean the same in both.
int StepsInTheWrite(const std::string& path)
{
    WriteFile(path, PrefStore::Serialize(KillOld()));
    PrefStore store(path);
    stepsSoFar = 0;
    PrefStore::writeStepHook = CountStep;
    store.SetString("save", kKillNew);
    store.Flush();
    PrefStore::writeStepHook = nullptr;
    return stepsSoFar;
}

// How many kill points: a few in CI, HOMESTAY_STORE_KILL_POINTS for a long run (make store-kill).
int KillPoints()
{
    const char* env = std::getenv("HOMESTAY_STORE_KILL_POINTS");
    // atoi gives 0 for text that is not a number, so such a setting falls back to 24, as does a
    // negative one.
    int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 24;
}

TEST(PrefsCrash, WriterKilledAtPointsSpreadOverAWriteLeavesOldOrNew)
{
    TempDir dir;
    std::string path = dir.File("prefs.txt");
    const int steps = StepsInTheWrite(dir.File("count.txt"));
    ASSERT_GT(steps, 1500);   // one step a byte, so the kills below land inside the write
    // More points than steps would only repeat the same kills, so the count is capped.
    const int points = std::min(KillPoints(), steps);
    int sawOld = 0, sawNew = 0;
    for (int p = 0; p < points; ++p) {
        // Spreads the kills evenly from step 1 to the last. With 2000 steps and 24 points, p = 0
        // gives 1, p = 1 gives 87 and p = 23 gives 2000. The product is taken in long long so it
        // cannot overflow an int, and the max avoids dividing by zero for a single point.
        int at = 1 + int((long long)p * (steps - 1) / std::max(1, points - 1));
        SCOPED_TRACE("killed at step " + std::to_string(at) + " of " + std::to_string(steps));
        WriteFile(path, PrefStore::Serialize(KillOld()));
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PrefStore store(path);
            stepsSoFar = 0;
            killAtStep = at;
            PrefStore::writeStepHook = KillAtStep;
            store.SetString("save", kKillNew);
            store.Flush();
            // Reached only if the chosen step never came. The child then exits normally, and the
            // parent's check for SIGKILL fails.
            _exit(3);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

        Log::Capture log;
        PrefStore store(path);
        EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
        std::string save = store.GetString("save");
        EXPECT_TRUE(save == std::get<std::string>(KillOld()["save"]) || save == kKillNew) << save.substr(0, 20);
        (save == kKillNew ? sawNew : sawOld)++;
        for (const auto& [key, value] : KillOld()) {
            // The write puts out the whole file, so the 40 untouched keys have to be checked as
            // well.
            if (key != "save") { EXPECT_EQ(store.GetInt(key), std::get<int>(value)) << key; }
        }
        EXPECT_FALSE(fs::exists(path + ".tmp"));
        // Stops at the first failing step, so that one bad write does not repeat its message for
        // each later point.
        if (HasFailure()) break;
    }
    // Kills before the rename keep the old file, kills after it the new one: both were hit.
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
    std::printf("store kill points: %d of %d steps, %d old, %d new\n", points, steps, sawOld, sawNew);
}

// ---- the facade --------------------------------------------------------------------------

TEST(PrefsFacade, OpenSetCloseAndReopen)
{
    TempDir dir;
    std::string path = dir.File("prefs.txt");
    Prefs::Open(path);
    Prefs::SetFloat("bgmVolume", 0.8f);
    Prefs::SetInt("ChapterFourQuiz", 4);
    Prefs::SetString("finalAnswer3", "");
    // Closing first means the second Open has to read the values back from disk.
    Prefs::Close();
    Prefs::Open(path);
    EXPECT_EQ(Prefs::Store().Path(), path);
    EXPECT_EQ(Prefs::GetFloat("bgmVolume"), 0.8f);
    EXPECT_EQ(Prefs::GetInt("ChapterFourQuiz"), 4);
    EXPECT_TRUE(Prefs::HasKey("finalAnswer3"));
    EXPECT_EQ(Prefs::GetString("finalAnswer3"), "");
    Prefs::Close();
}

TEST(PrefsFacade, StoreOpensTheDefaultFileUnderThePrefPath)
{
    TempDir dir;
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied at once, because setenv may invalidate the pointer that getenv returned.
    std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", dir.Str().c_str(), 1);
    // Any store still open would keep its old path. After this, SetInt has to open the default
    // store itself, and it sees the changed XDG_DATA_HOME.
    Prefs::Close();
    Prefs::SetInt("ChapterOneQuiz", 2);
    std::string path = Prefs::Store().Path();
    // Closes before the variable is restored, which writes the value and keeps later tests from
    // using a store in this temporary folder.
    Prefs::Close();
    if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1); else unsetenv("XDG_DATA_HOME");

    EXPECT_EQ(path.rfind(dir.Str(), 0), 0u) << path;
    EXPECT_EQ(fs::path(path).filename(), "prefs.txt");
    EXPECT_EQ(PrefStore(path).GetInt("ChapterOneQuiz"), 2);
}

} // namespace
