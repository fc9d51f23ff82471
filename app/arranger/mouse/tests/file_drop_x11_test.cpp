// A file dragged from another program over the timeline, as a file manager
// drags it: a second X client offers a text/uri-list over XDND on a private
// Xvfb server and moves over three tracks of a real project view. Each
// position reaches the drop target over the tracks as a DragOver, the
// timeline's handler shows where the file would land on the track there,
// and the answer goes back in XdndStatus; the drop loads the real WAV file
// where the last position showed it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/arranger/arranger_mouse_services.h"
#include "app/arranger/mouse/arranger_mouse_install.h"
#include "app/arranger/mouse/file_drop_handler.h"
#include "app/arranger/mouse/tests/mouse_test_layout.h"
#include "app/views/tests/view_test_support.h"
#include "app/views/view_mouse.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/sample_info.h"
#include "model/import/tests/load_file_test_support.h"
#include "platform/desktop/dragdrop.h"
#include "platform/desktop/input.h"
#include "platform/ui/clipboard.h"
#include "platform/x11/screen.h"
#include "platform/x11/tests/xvfb_server.h"

// Xlib after our headers: its macros would reach them.
#include "platform/x11/tests/xdnd_test_source.h"

namespace file_drop_x11_test {
namespace {

using namespace mouse_test;

// The timeline's drop target as the arranger's window has it over the
// tracks: the handler for the first file follows the drag in the view's
// client coordinates, and the drop hands the files to the view's import.
class TimelineTarget final : public IDropTarget {
public:
    explicit TimelineTarget(CWem4View* view) : view_(view) {}
    HRESULT QueryInterface(REFIID, void** out) override {
        if (out != nullptr) *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override { return --refs_; }
    HRESULT DragEnter(IDataObject* data, DWORD, POINTL at, DWORD* effect) override {
        files_ = FilesOf(data);
        ++enters;
        handler_ = files_.empty() ? nullptr : ArrangerMouseServices().CreateDropMouseHandler(files_.front());
        if (handler_ != nullptr) handler_->ButtonDown(view_->GetProject());
        return Over(at, effect);
    }
    HRESULT DragOver(DWORD, POINTL at, DWORD* effect) override { return Over(at, effect); }
    HRESULT DragLeave() override {
        ++leaves;
        Drop();
        return S_OK;
    }
    HRESULT Drop(IDataObject*, DWORD, POINTL at, DWORD* effect) override {
        *effect = DROPEFFECT_NONE;
        if (handler_ == nullptr) return S_OK;
        const POINT point = Client(at);
        handler_->ButtonUp(view_->GetProject(), &point);
        if (handler_->DestinationTrack() >= 0 && ImportDroppedFiles(view_, files_, point) > 0) *effect = DROPEFFECT_COPY;
        Drop();
        return S_OK;
    }

    struct Seen {
        POINT client;
        int32_t track, position;
    };
    std::vector<Seen> seen;
    int enters = 0, leaves = 0;

private:
    static std::vector<std::string> FilesOf(IDataObject* data) {
        std::vector<std::string> files;
        FORMATETC f{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM m{};
        if (data == nullptr || FAILED(data->GetData(&f, &m))) return files;
        auto drop = static_cast<HDROP>(m.hGlobal);
        for (UINT i = 0, n = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0); i < n; ++i) {
            std::string name(DragQueryFile(drop, i, nullptr, 0) + 1, '\0');
            name.resize(DragQueryFile(drop, i, name.data(), static_cast<UINT>(name.size())));
            files.push_back(name);
        }
        ::ReleaseStgMedium(&m);
        return files;
    }
    POINT Client(POINTL at) const {
        POINT p{at.x, at.y};
        ::ScreenToClient(view_->m_hWnd, &p);
        return p;
    }
    HRESULT Over(POINTL at, DWORD* effect) {
        *effect = DROPEFFECT_NONE;
        if (handler_ == nullptr) return S_OK;
        const POINT point = Client(at);
        handler_->MouseMove(view_->GetProject(), 0, point);
        auto* file = static_cast<CFileDropHandler*>(handler_);
        seen.push_back({point, handler_->DestinationTrack(), file->DropPosition()});
        if (handler_->DestinationTrack() >= 0) *effect = DROPEFFECT_COPY;
        return S_OK;
    }
    void Drop() {
        if (handler_ != nullptr) ArrangerMouseServices().ReleaseDropMouseHandler(handler_);
        handler_ = nullptr;
    }

    CWem4View* view_;
    std::vector<std::string> files_;
    IArrangerDropHandler* handler_ = nullptr;
    ULONG refs_ = 1;
};

class FileDropX11 : public view_test::ViewFixture {
protected:
    void SetUp() override {
        if (server_.display().empty()) GTEST_SKIP() << "no X server for this test: " << server_.error();
        plat::desktop::ResetInput();
        ASSERT_TRUE(plat::x11::Connect(server_.display().c_str())) << plat::x11::LastMessage();
        other_ = XOpenDisplay(server_.display().c_str());
        ASSERT_NE(other_, nullptr);
        ViewFixture::SetUp();
        InstallArrangerMouse();
        InstallFileDrops();
    }
    void TearDown() override {
        if (server_.display().empty()) return;
        UninstallFileDrops();
        UninstallArrangerMouse();
        ViewFixture::TearDown();
        plat::x11::Disconnect();
        if (other_ != nullptr) XCloseDisplay(other_);
        plat::desktop::ResetInput();
        std::filesystem::remove_all(folder_);
    }
    plat::x11::testing::XvfbServer server_;
    Display* other_ = nullptr;
    std::filesystem::path folder_ =
        std::filesystem::temp_directory_path() / ("file_drop_x11_" + std::to_string(::getpid()));
};

TEST_F(FileDropX11, ThreeTracksReportWhereTheFileWouldLandAndTheDropLoadsItThere) {
    load_test::WavSpec spec;
    spec.rate = kRate;
    spec.frames = kRate;  // one second: 25000 samples of the movie
    std::filesystem::create_directories(folder_);
    const std::string wav = (folder_ / "take 1.wav").string();
    load_test::WriteBytes(wav, load_test::WavBytes(spec));

    CWem4View* view = ShowMovie("Timeline", 4);
    ProjektInfo* movie = view->GetProject();
    LayOut(movie);
    TimelineTarget target(view);
    ASSERT_EQ(RegisterDragDrop(view->m_hWnd, &target), S_OK);
    plat::x11::testing::XdndTestSource source(other_, {wav});
    ASSERT_TRUE(source.RunUntil([&] { return plat::x11::XWindowOf(parent.m_hWnd) != 0; }));
    const ::Window ours = plat::x11::XWindowOf(parent.m_hWnd);
    auto& statuses = source.statuses;
    auto position = [&](POINT client) {
        ::ClientToScreen(view->m_hWnd, &client);
        source.Position(ours, client);
    };
    source.Enter(ours);
    // The first position asks for the files; it is answered once they came.
    const POINT points[] = {{X(10000), kTop + 30}, {X(20000) + 3, kTop + kTrackHeight + 30},
                            {X(30000), kTop + 2 * kTrackHeight + 30}};
    position(points[0]);
    ASSERT_TRUE(
        source.RunUntil([&] { return target.seen.size() == 1 && !statuses.empty() && statuses.back().accepted; }));
    for (size_t i = 1; i < 3; ++i) {
        const size_t before = statuses.size();
        position(points[i]);
        ASSERT_TRUE(source.RunUntil([&] { return target.seen.size() == i + 1 && statuses.size() > before; })) << i;
    }
    EXPECT_EQ(target.enters, 1);
    ASSERT_EQ(target.seen.size(), 3u);
    const int32_t landing[] = {8000, 18000, 28000};
    for (int32_t i = 0; i < 3; ++i) {
        // The target sees the point in the view's client coordinates.
        EXPECT_EQ(target.seen[i].client.x, points[i].x) << i;
        EXPECT_EQ(target.seen[i].client.y, points[i].y) << i;
        EXPECT_EQ(target.seen[i].track, i);
        EXPECT_EQ(target.seen[i].position, landing[i]) << i;
    }
    for (const auto& s : statuses) {
        if (!s.accepted) continue;
        EXPECT_EQ(s.action, source.CopyAction());
    }
    EXPECT_TRUE(statuses.back().accepted);

    // Off the tracks the answer is a refusal.
    const size_t before = statuses.size();
    position(POINT{X(1000), 5});
    ASSERT_TRUE(source.RunUntil([&] { return statuses.size() > before; }));
    EXPECT_FALSE(statuses.back().accepted);

    // Back over the third track, and the drop loads the file where it showed.
    position(points[2]);
    ASSERT_TRUE(source.RunUntil([&] { return statuses.size() > before + 1; }));
    source.Drop(ours);
    ASSERT_TRUE(source.RunUntil([&] { return source.finished; }));
    SampleInfo* third = GetTrack(movie, 2);
    ASSERT_EQ(third->si_PlayListEntryCount, 1);
    const PlayListEntry* loaded = ListFirstAs<PlayListEntry>(&third->si_PlayListEntryList);
    EXPECT_EQ(loaded->ple_StartZeit, 28000);
    EXPECT_EQ(std::string(loaded->ple_SourceFileName), wav);
    for (int32_t t : {0, 1, 3}) EXPECT_EQ(GetTrack(movie, t)->si_PlayListEntryCount, 0) << t;
    EXPECT_EQ(RevokeDragDrop(view->m_hWnd), S_OK);
}

}  // namespace
}  // namespace file_drop_x11_test
