// The export's free functions: the export counter, numbered names and
// claiming one without replacing, free-space answers and countdowns, frame
// buffer sizes, opening the finished file without a shell, location kinds,
// and the request records' setters and conversion.
#include "engine/video/export/export_helpers.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/dialogs/requester_ui.h"
#include "core/dialogs/tests/requester_test_support.h"
#include "core/files/file_system_limits.h"
#include "engine/audio/play/play_unit.h"
#include "engine/video/export/export_params.h"
#include "engine/video/export/export_services.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/markers/cursor_entries.h"

namespace export_helpers_test {
namespace {

namespace fs = std::filesystem;
using namespace video_export;

class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/export_helpers_XXXXXX";
        path_ = ::mkdtemp(pattern);
    }
    ~TempFolder() { fs::remove_all(path_); }
    std::string Path(const std::string& name) const { return path_ + "/" + name; }
    void Touch(const std::string& name, const std::string& bytes = "x") const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }

private:
    std::string path_;
};

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ExportHelpers, NumberedNamesCountOnFromTheTitlesNumber) {
    TempFolder dir;
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"movie.avi", "movie_001.avi"},
        {"movie_007.avi", "movie_008.avi"},
        {"movie_abc.avi", "movie_abc_001.avi"},
        {"_123", "_123_001"},  // four characters only: no number in it
        {"clip", "clip_001"},
    };
    for (const Case& c : cases) {
        std::string path = dir.Path(c.name);
        ASSERT_EQ(MakeNumberedFileName(&path, false), S_OK) << c.name;
        EXPECT_EQ(path, dir.Path(c.expected)) << c.name;
    }
    // Taken numbers are skipped; with the delete flag a taken one is freed.
    dir.Touch("song_001.wav");
    dir.Touch("song_002.wav");
    std::string path = dir.Path("song.wav");
    ASSERT_EQ(MakeNumberedFileName(&path, false), S_OK);
    EXPECT_EQ(path, dir.Path("song_003.wav"));
    path = dir.Path("song.wav");
    ASSERT_EQ(MakeNumberedFileName(&path, true), S_OK);
    EXPECT_EQ(path, dir.Path("song_001.wav"));
    EXPECT_FALSE(fs::exists(dir.Path("song_001.wav")));
    EXPECT_EQ(MakeNumberedFileName(nullptr, false), E_POINTER);
}

TEST(ExportHelpers, NoFreeNumberBelowAThousandIsAFailure) {
    TempFolder dir;
    for (int n = 1; n <= 1000; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "take_%.3d.wav", n);
        dir.Touch(name);
    }
    std::string path = dir.Path("take.wav");
    EXPECT_EQ(MakeNumberedFileName(&path, false), E_FAIL);
    // From 999 on there is one try: 1000, taken.
    path = dir.Path("take_999.wav");
    EXPECT_EQ(MakeNumberedFileName(&path, false), E_FAIL);
    EXPECT_EQ(path, dir.Path("take_1000.wav"));
}

// A file that appears between choosing the name and renaming the finished
// output keeps its bytes: the output takes the next number.
TEST(ExportHelpers, ClaimingANameNeverReplacesAFileThatAppearedMeanwhile) {
    TempFolder dir;
    dir.Touch("movie_007.avi");
    std::string target = dir.Path("movie_007.avi");
    ASSERT_EQ(MakeNumberedFileName(&target, false), S_OK);
    ASSERT_EQ(target, dir.Path("movie_008.avi"));
    dir.Touch("written.tmp", "new movie");
    dir.Touch("movie_008.avi", "someone else's");  // appears meanwhile
    ASSERT_EQ(ClaimNumberedFileName(dir.Path("written.tmp"), &target), S_OK);
    EXPECT_EQ(target, dir.Path("movie_009.avi"));
    EXPECT_EQ(Read(dir.Path("movie_008.avi")), "someone else's");
    EXPECT_EQ(Read(dir.Path("movie_009.avi")), "new movie");
    EXPECT_FALSE(fs::exists(dir.Path("written.tmp")));
    // A missing source is an error, not a success.
    EXPECT_EQ(ClaimNumberedFileName(dir.Path("gone.tmp"), &target), E_FAIL);
}

class FixedFreeSpace final : public IFreeSpaceSource {
public:
    bool GetFreeSpace(const std::string& path, plat::FreeSpace& out) override {
        asked.push_back(path);
        if (!answers) return false;
        out.availableToUser = out.totalFree = bytes;
        out.totalSize = bytes * 2;
        return true;
    }
    uint64_t bytes = 0;
    bool answers = true;
    std::vector<std::string> asked;
};

TEST(ExportHelpers, FreeSpaceAnswersAndCountdowns) {
    FixedFreeSpace space;
    SetFreeSpaceSource(&space);
    constexpr int64_t kMiB = 1024 * 1024;
    struct Case {
        uint64_t free;
        int64_t need;
        HRESULT result;
        int32_t countdown;
    };
    const Case cases[] = {
        {15 * kMiB, -1, static_cast<HRESULT>(0x80040007), 20},  // an unknown need is 20 MiB
        {25 * kMiB, -1, S_OK, 20},
        {60 * kMiB, 1000, S_OK, 20},           // not above 60 MiB
        {100 * kMiB, 1000, S_OK, 33},          // 5 × 20 / 3
        {200 * kMiB, 300 * kMiB, static_cast<HRESULT>(0x80040007), 66},
        {100000 * kMiB, 1, S_OK, 600},         // at most 600
    };
    for (const Case& c : cases) {
        space.bytes = c.free;
        int32_t countdown = -1;
        EXPECT_EQ(CheckOutputDiskSpace("/media/out/movie.mp4", &countdown, c.need), c.result) << c.free;
        EXPECT_EQ(countdown, c.countdown) << c.free;
    }
    EXPECT_EQ(space.asked.back(), "/media/out/");
    // A volume that cannot be asked is not reported full.
    space.answers = false;
    int32_t countdown = -1;
    EXPECT_EQ(CheckOutputDiskSpace("/media/out/movie.mp4", &countdown, 1 << 30), S_OK);
    EXPECT_EQ(countdown, 20);
    EXPECT_EQ(CheckOutputDiskSpace(nullptr, nullptr, 0), E_POINTER);
    EXPECT_EQ(CheckOutputDiskSpace("", nullptr, 0), E_INVALIDARG);
    EXPECT_EQ(CheckOutputDiskSpace("movie.mp4", nullptr, 0), E_INVALIDARG);  // no folder
    EXPECT_EQ(GetMaxFileSizeOfPath(nullptr), 0);
    EXPECT_EQ(GetMaxFileSizeOfPath(""), 0);
    SetFreeSpaceSource(nullptr);
}

TEST(ExportHelpers, FrameBufferSizes) {
    struct Case {
        uint32_t subtype;
        int32_t width, height;
        bool align;
        int64_t bytes;
    };
    const Case cases[] = {
        {kSubtypeRgb24, 5, 3, false, 45},  {kSubtypeRgb24, 5, 3, true, 48},
        {kSubtypeYv12, 6, 6, false, 54},   {kSubtypeYv12, 6, 6, true, 36 + 2 * 12},
        {kSubtypeYv12, 5, 5, true, 28 + 2 * 8},
        {kSubtypeYuy2, 3, 3, false, 18},   {kSubtypeYuy2, 3, 3, true, 24},
        {0x12345678, 64, 64, false, 0},    {kSubtypeRgb24, 0, 64, false, 0},
        {kSubtypeYuy2, 64, -1, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetFrameBufferSize(c.subtype, c.width, c.height, c.align), c.bytes)
            << std::hex << c.subtype << std::dec << " " << c.width << "x" << c.height << " " << c.align;
}

TEST(ExportHelpers, FieldsAreEveryOtherRowOfTheSource) {
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = 2;
    h.biHeight = 5;
    h.biBitCount = 24;  // rows of 8 bytes
    std::vector<uint8_t> source(40), first(40, 0xEE), second(40, 0xEE);
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i / 8);
    CombineFields(&h, first.data(), source.data(), false);
    CombineFields(&h, second.data(), source.data(), true);
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(first[row * 8], row % 2 == 0 ? row : 0xEE) << row;
        EXPECT_EQ(second[row * 8], row % 2 == 1 ? row : 0xEE) << row;
    }
    CombineFields(nullptr, first.data(), source.data(), false);  // nothing, no crash
}

TEST(ExportHelpers, LocationKindsAndKindsOfFiles) {
    EXPECT_EQ(StripFileSystemPrefix("db::Albums/Live"), 2);
    EXPECT_EQ(StripFileSystemPrefix("fs::/home/a.avi"), 1);
    EXPECT_EQ(StripFileSystemPrefix("vi::x"), 6);
    EXPECT_EQ(StripFileSystemPrefix("/home/fs::a.avi"), 0);
    EXPECT_EQ(StripFileSystemPrefix("xfs::a"), 0);
    EXPECT_EQ(StripFileSystemPrefix(nullptr), 0);
    EXPECT_TRUE(IsAiffFileName("/a/Song.AIFF"));
    EXPECT_TRUE(IsAiffFileName("b.aif"));
    EXPECT_FALSE(IsAiffFileName("c.aiffx"));
    EXPECT_FALSE(ExportKindIsFile(0x20000));
    EXPECT_FALSE(ExportKindIsFile(0x100000));
    EXPECT_TRUE(ExportKindIsFile(0x800000));
    EXPECT_TRUE(IsWmDrmError(static_cast<HRESULT>(0xC00D1B8F)));
    EXPECT_TRUE(IsWmDrmError(static_cast<HRESULT>(0xC00D2846)));
    EXPECT_FALSE(IsWmDrmError(static_cast<HRESULT>(0xC00D271A)));  // between two ranges
    EXPECT_FALSE(IsWmDrmError(E_FAIL));
    EXPECT_EQ(FormatMillisecondsHMS(3'725'000), "01:02:05");
    // 37:20 needs a denominator above 16: the decimal form.
    EXPECT_EQ(FormatExportAspectRatio(1.85), "1.850000");
    EXPECT_EQ(FormatExportAspectRatio(1.7777778), "16:9");
    EXPECT_EQ(FormatExportAspectRatio(0), "???");
    EXPECT_TRUE(IsInvalidConfigAspectRatio(0.05));
    EXPECT_EQ(ClampInt(12, 0, 10), 10);
    EXPECT_EQ(ClampInt(-3, 0, 10), 0);
}

// The export counter: nested exports stop the DV live output once and start
// it again once; a lowering without an export changes nothing.
class RecordingState final : public IExportServices {
public:
    bool IsDVLivePlayerActive() override { return live; }
    void SetDVLiveOutput(ProjektInfo*, int on, int flags) override { calls.push_back(on * 10 + flags); }
    void FlushFrameCaches() override { ++flushes; }
    bool live = true;
    std::vector<int> calls;
    int flushes = 0;
};

TEST(ExportHelpers, TheCounterStopsAndRestartsTheLiveOutputOnce) {
    RecordingState state;
    SetExportServices(&state);
    video_export::SetExportRunning(false);
    EXPECT_EQ(ExportRunningCount(), 0);
    video_export::SetExportRunning(true);
    video_export::SetExportRunning(true);
    EXPECT_TRUE(video_export::IsExportRunning());
    EXPECT_TRUE(::IsExportRunning());  // the play unit's flag follows
    video_export::SetExportRunning(false);
    EXPECT_TRUE(video_export::IsExportRunning());
    video_export::SetExportRunning(false);
    EXPECT_FALSE(video_export::IsExportRunning());
    EXPECT_FALSE(::IsExportRunning());
    EXPECT_EQ(state.calls, (std::vector<int>{1, 11}));
    EXPECT_EQ(state.flushes, 1);
    SetExportServices(nullptr);
}

// The finished file is opened with the path as one argument: nothing in the
// name reaches a shell. A missing opener is no crash and answers E_FAIL.
TEST(ExportHelpers, TheFinishedFileOpensWithThePathAsOneArgument) {
    std::vector<std::vector<std::string>> calls;
    SetExportFileOpener([&](const std::vector<std::string>& argv) {
        calls.push_back(argv);
        return true;
    });
    ResetExportFileOpening();
    const std::string hostile = "/tmp/a\"; touch x; \".mp4";
    EXPECT_EQ(OpenExportedFileDefault(hostile.c_str()), S_OK);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (std::vector<std::string>{"xdg-open", hostile}));
    EXPECT_EQ(OpenExportedFile("/tmp/b.mp4", false, false), E_FAIL);  // no player, no shell opening
    EXPECT_EQ(OpenExportedFile(nullptr, false, true), E_INVALIDARG);

    // A configured player that exists takes the file, except QZV and MOV files.
    SetExternalPlayerOverride("/bin/true");
    EXPECT_EQ(OpenExportedFile("/tmp/c.mp4", false, true), S_OK);
    EXPECT_EQ(calls.back(), (std::vector<std::string>{"/bin/true", "/tmp/c.mp4"}));
    EXPECT_EQ(OpenExportedFile("/tmp/d.QZV", false, true), S_OK);
    EXPECT_EQ(calls.back()[0], "xdg-open");
    SetExternalPlayerOverride("/nonexistent/player");
    EXPECT_EQ(OpenExportedFile("/tmp/e.mp4", false, true), S_OK);
    EXPECT_EQ(calls.back()[0], "xdg-open");
    SetExternalPlayerOverride("");

    // The real spawner: a program that is not there answers E_FAIL.
    SetExportFileOpener(nullptr);
    SetExternalPlayerOverride("/nonexistent/player");
    EXPECT_EQ(OpenExportedFile("/tmp/f.mp4", false, false), E_FAIL);
    SetExternalPlayerOverride("");
    ResetExportFileOpening();
}

// The range of an export: the markers' when they hold everything or the
// user says so, the whole movie when the user says "all".
using ExportRange = ple_test::ObjectFixture;

TEST_F(ExportRange, TheMarkersOrTheWholeMovie) {
    FakeAppServices app;
    HeadlessRequesterUi requester;
    SetAppServices(&app);
    SetRequesterUi(&requester);
    ASSERT_NE(AddObject(1000, 5000, 0), nullptr);
    const auto markers = [&](int32_t from, int32_t to) {
        SetCursorEntry(movie_, nullptr, MARKER_START, from, 0);
        SetCursorEntry(movie_, nullptr, MARKER_END, to, 0);
    };
    int64_t start = -1, length = -1;
    markers(1000, 5000);  // exactly the content: nothing asked
    AskExportRange(movie_, &start, &length, false);
    EXPECT_EQ(start, 1000);
    EXPECT_EQ(length, 4000);
    EXPECT_TRUE(requester.Shown().empty());
    markers(2000, 3000);
    requester.Script(RequesterAction::Press(2));  // "all"
    AskExportRange(movie_, &start, &length, false);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(length, 5000);
    ASSERT_EQ(requester.Shown().size(), 1u);
    EXPECT_EQ(requester.Shown()[0].buttons, (std::vector<std::string>{"Range", "all"}));
    requester.Script(RequesterAction::Press(1));  // "Range"
    AskExportRange(movie_, &start, &length, false);
    EXPECT_EQ(start, 2000);
    EXPECT_EQ(length, 1000);
    AskExportRange(movie_, &start, &length, true);  // not asked: the markers
    EXPECT_EQ(requester.Shown().size(), 2u);
    EXPECT_EQ(start, 2000);
    start = length = -7;
    AskExportRange(movie_, &start, nullptr, false);
    EXPECT_EQ(start, -7);
    SetRequesterUi(nullptr);
    SetAppServices(nullptr);
}

TEST(ExportParams, ClearFillCopyAndConvert) {
    TExportParams p;
    std::memset(&p, 0xAB, sizeof p);
    ClearExportParams(&p);
    const std::vector<uint8_t> zero(sizeof p, 0);
    EXPECT_EQ(std::memcmp(&p, zero.data(), sizeof p), 0);

    // Paths: a path that does not fit is refused whole, the field kept.
    ASSERT_TRUE(SetExportParamsFileName(&p, "/out/movie.mp4"));
    EXPECT_FALSE(SetExportParamsFileName(&p, std::string(300, 'a').c_str()));
    EXPECT_STREQ(p.fileName, "/out/movie.mp4");
    EXPECT_TRUE(SetExportParamsFileName(&p, std::string(259, 'b').c_str()));
    EXPECT_EQ(std::strlen(p.fileName), 259u);
    EXPECT_FALSE(SetExportParamsFileName(&p, std::string(260, 'b').c_str()));
    EXPECT_TRUE(SetExportParamsFileName(&p, nullptr));
    EXPECT_STREQ(p.fileName, "");
    // Texts are cut at a character: 127 "é" (254 bytes) and one more that
    // would split across the last byte.
    std::string accents;
    for (int i = 0; i < 128; ++i) accents += "\xC3\xA9";
    SetExportParamsTitle(&p, accents.c_str());
    EXPECT_EQ(std::strlen(p.title), 254u);
    SetExportParamsTitleFromId(&p, 999999999);  // a string the table lacks
    EXPECT_STREQ(p.title, "");
    SetExportParamsStatusText(&p, "Mixing");

    p.project = reinterpret_cast<ProjektInfo*>(0x10);
    p.exportFlags = (1ull << 40) | kExportSilent;
    p.rangeMode = kExportRangeExplicit;
    p.rangeStart = 5000;
    p.rangeLength = 1000;
    p.shutDownMode = 3;
    p.maxFileSize = 1ull << 33;
    ASSERT_TRUE(SetExportParamsFileName(&p, "/out/a.wav"));
    ASSERT_TRUE(SetExportParamsSourcePath(&p, "/in/one.vpr"));
    ASSERT_TRUE(SetExportParamsSourcePath2(&p, "/in/two.vpr"));
    ASSERT_TRUE(SetExportParamsTransferTarget(&p, "/device/Music"));
    TExportParams copy;
    CopyExportParams(&copy, &p);
    EXPECT_EQ(std::memcmp(&copy, &p, sizeof p), 0);

    TExportEngineSettings e;
    std::memset(&e, 0xCD, sizeof e);
    MakeExportEngineSettings(&e, &p);
    EXPECT_EQ(e.project, p.project);
    EXPECT_STREQ(e.fileName, "/out/a.wav");
    EXPECT_STREQ(e.statusText, "Mixing");
    EXPECT_EQ(e.exportFlags, p.exportFlags);  // unnamed bits are carried
    EXPECT_EQ(e.rangeMode, kExportRangeExplicit);
    EXPECT_EQ(e.rangeStart, 5000);
    EXPECT_EQ(e.rangeLength, 1000);
    EXPECT_EQ(e.shutDownMode, 3);
    EXPECT_STREQ(e.transferTarget, "/device/Music");
    EXPECT_EQ(e.maxFileSize, 1ull << 33);
    EXPECT_EQ(e.spare1, 0u);  // spare words stay zero
    EXPECT_EQ(e.spare2, 0u);
    TExportEngineSettings again;
    CopyExportEngineSettings(&again, &e);
    EXPECT_EQ(std::memcmp(&again, &e, sizeof e), 0);
    EXPECT_TRUE(SetEngineSettingsTransferFolder(&again, "/device/Video"));
    EXPECT_STREQ(again.transferFolder, "/device/Video");
}

}  // namespace
}  // namespace export_helpers_test
