// Undo in the program itself, headless, through the main frame's command
// route: the automatic END marker comes back with the objects it followed,
// and an untitled movie keeps its window title.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/frame/current_project.h"
#include "app/frame/main_frame_access.h"
#include "app/program_start_steps.h"
#include "app/shell/wem4_app.h"
#include "core/config/config_manager.h"
#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/sample_info_test_support.h"
#include "model/import/load_file_as_object.h"
#include "model/markers/cursor_entries.h"
#include "model/records/marker_list_entry.h"
#include "platform/base/byte_order.h"

namespace undo_end_marker_title_test {

namespace fs = std::filesystem;

// These four ids go to the main frame as WM_COMMAND values, so the test takes the same route as a
// menu or key command.
constexpr UINT kSelectAllObjects = 33058;
constexpr UINT kSplitObjects = 33060;
constexpr UINT kDeleteObjects = 33120;
constexpr UINT kUndo = 33070;
constexpr int32_t kRate = 44100;

// Writes 88200 samples of a square wave: the level flips every 50 samples, so a period is 100
// samples, or 441 Hz at kRate. The low half is given as 0x10000 - 20000 = 45536, the 16-bit two's
// complement pattern of -20000.
void WriteTone(const std::string& path) {
    sample_test::WavFixture wav;
    for (int32_t i = 0; i < 2 * kRate; ++i) plat::AppendLe16(wav.data, (i / 50) % 2 == 0 ? 20000 : 0x10000 - 20000);
    const std::vector<uint8_t> bytes = wav.Build();
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before WriteTone returns.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Walks the tracks in list order and each track's objects in list order. Comparing two results
// therefore also compares the order of the objects, not just their positions.
std::vector<std::pair<int32_t, int32_t>> Spans(ProjektInfo* pi) {
    std::vector<std::pair<int32_t, int32_t>> spans;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            spans.emplace_back(o->ple_StartZeit, o->ple_EndZeit);
    return spans;
}

// Gives -1 when the movie has no END marker, so a missing marker fails the comparisons with an
// object's end.
int32_t EndMarker(ProjektInfo* pi) {
    const MarkerListEntry* end = FindCursorEntry(pi, MARKER_END, nullptr);
    return end != nullptr ? end->mle_StartSample : -1;
}

std::string Title() {
    char text[512] = {};
    ::GetWindowText(GetMainFrameHwnd(), text, sizeof text);
    return text;
}

class UndoInProgram : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::path(GetConfigurationManager()->GetUserIniPath()).parent_path() / "undo in program";
        fs::create_directories(folder_);
        wav_ = (folder_ / "tone.wav").string();
        WriteTone(wav_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    // SendMessage returns only after the window has handled the command, so the checks can follow
    // directly without pumping messages.
    void Send(UINT command) { ::SendMessage(GetMainFrameHwnd(), WM_COMMAND, command, 0); }

    fs::path folder_;
    std::string wav_;
};

// Delete and Undo, then Split, Delete and two Undos: each Undo puts the
// automatic END back at the end of the objects it brings back, and the
// untitled movie's title stays as it was through all of it.
TEST_F(UndoInProgram, EndMarkerComesBackWithTheObjectsAndTheTitleStays) {
    std::ostringstream out, err;
    vidcraft::ProgramStartSteps steps(out, err);
    CWem4App app(steps, {}, true);
    // A failed ASSERT returns from the function it stands in. Inside this lambda it leaves only
    // the lambda, and ExitInstance below still runs.
    const auto body = [&] {
        ASSERT_TRUE(app.InitInstance()) << err.str();
        ProjektInfo* pi = GetCurrentPI();
        ASSERT_NE(pi, nullptr);
        // The movie's title, without its file's extension, from the start on.
        const std::string title = Title();
        const std::string name = pi->pi_FileName;
        // Without a dot, substr would yield the whole name, and the next two checks would
        // contradict each other.
        ASSERT_NE(name.find('.'), std::string::npos) << name;
        EXPECT_NE(title.find(name.substr(0, name.find('.'))), std::string::npos) << title;
        EXPECT_EQ(title.find(name), std::string::npos) << title;

        PlayListEntry* ple = LoadFileAsObject(wav_.c_str(), wav_.c_str(), 0, 0, pi, 2, 1, 0, 0, -1);
        ASSERT_NE(ple, nullptr);
        const auto inserted = Spans(pi);
        // Exactly one span is needed before front() is read; this span is also what the later
        // Undos are compared with.
        ASSERT_EQ(inserted.size(), 1u);
        const auto [start, end] = inserted.front();
        ASSERT_EQ(EndMarker(pi), end) << "END follows the content";
        EXPECT_EQ(Title(), title) << "after the change";

        Send(kSelectAllObjects);
        Send(kDeleteObjects);
        ASSERT_TRUE(Spans(pi).empty());
        Send(kUndo);
        EXPECT_EQ(Spans(pi), inserted);
        EXPECT_EQ(EndMarker(pi), end) << "Undo of the deletion";
        EXPECT_EQ(Title(), title) << "Undo of the deletion";

        // The play position inside the object: the split cuts there.
        const int32_t cut = start + pi->pi_Periods / 2;
        // The cut lies half of pi_Periods past the start: with 44100 that is 22050 samples in.
        // Were there no START marker, the move would be skipped and the check of the two spans
        // would have to catch it.
        if (MarkerListEntry* s = FindCursorEntry(pi, MARKER_START, nullptr))
            MoveCursorEntry(pi, s, cut, -1, 0, nullptr);
        Send(kSelectAllObjects);
        Send(kSplitObjects);
        ASSERT_EQ(Spans(pi), (std::vector<std::pair<int32_t, int32_t>>{{start, cut}, {cut, end}}));
        // Sent without selecting again: the expected result is that only the part right of the cut
        // goes, so the split must leave just that part selected.
        Send(kDeleteObjects);
        ASSERT_EQ(Spans(pi), (std::vector<std::pair<int32_t, int32_t>>{{start, cut}}));
        EXPECT_EQ(EndMarker(pi), cut) << "END follows the shorter content";
        // The steps come back in reverse order: this Undo returns the deleted right part with the
        // cut still in place, and the next one joins the two parts into the original span.
        Send(kUndo);
        EXPECT_EQ(Spans(pi), (std::vector<std::pair<int32_t, int32_t>>{{start, cut}, {cut, end}}));
        EXPECT_EQ(EndMarker(pi), end) << "Undo of the deletion after the split";
        Send(kUndo);
        EXPECT_EQ(Spans(pi), inserted);
        EXPECT_EQ(EndMarker(pi), end) << "Undo of the split";
        EXPECT_EQ(Title(), title) << "after the Undos";
    };
    body();
    app.ExitInstance();
}

}  // namespace undo_end_marker_title_test
