// The user's path to a filled timeline in the program itself: a video file
// dropped on the arranger (the window layer's drop message, as a file
// manager's drag ends) and a WAV file chosen in the "Open audio dialog"
// command's file dialog become objects on their tracks, and the arranger
// shows them: each with its label bar naming it, the sound with its
// waveform. Drawn head-less into a picture of the arranger window, and on
// a private X server, where the main window's screenshot shows the same
// pixels at the arranger's place (and equals a golden picture, checked by
// eye).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/arranger/arranger_mouse_services.h"
#include "app/arranger/drawing/drawing_surfaces.h"
#include "app/arranger/drawing/redraw_entry_points.h"
#include "app/arranger/drawing/view_drawing.h"
#include "app/arranger/views/arrangement_views.h"
#include "app/frame/current_project.h"
#include "app/frame/main_frame_access.h"
#include "app/program_start_steps.h"
#include "app/shell/wem4_app.h"
#include "app/tests/golden_picture.h"
#include "app/views/draw_mode_window_map.h"
#include "app/views/project_view.h"
#include "app/widgets/file_dialogs/program_file_dialog.h"
#include "core/config/config_manager.h"
#include "core/dialogs/requester_flex.h"
#include "core/messages/app_services.h"
#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/track_invalidation.h"
#include "model/insert/add_file.h"
#include "model/insert/insert_mode.h"
#include "model/markers/cursor_entries.h"
#include "engine/audio/play/play_unit.h"
#include "platform/audio/pcm_sink.h"
#include "model/arrangement/tests/sample_info_test_support.h"
#include "platform/base/byte_order.h"
#include "platform/afx/common_dialogs/file_dialog.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/message_queue.h"
#include "platform/x11/screen.h"
#include "platform/x11/tests/xvfb_server.h"
// Xlib last: its macros (None, Bool, Status) would reach the headers above.
#include <X11/extensions/XTest.h>
#include "app/tests/x11_main_window.h"

namespace inserted_media_test {

namespace fs = std::filesystem;

constexpr uint32_t kOpenAudioDialogCommand = 33491;
constexpr int kAudioFilesTrackIndex = 4;

// A mono 16-bit WAV file of a loud square wave at 44100 Hz.
void WriteSquareWave(const std::string& path, uint32_t frames) {
    sample_test::WavFixture wav;
    for (uint32_t i = 0; i < frames; ++i) plat::AppendLe16(wav.data, (i / 50) % 2 == 0 ? 20000 : 0x10000 - 20000);
    const std::vector<uint8_t> bytes = wav.Build();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

std::vector<PlayListEntry*> ObjectsOfTrack(ProjektInfo* pi, int index) {
    std::vector<PlayListEntry*> objects;
    auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    for (int i = 0; si != nullptr && i < index; ++i) si = ListNextAs(si);
    if (si == nullptr) return objects;
    for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
        objects.push_back(o);
    return objects;
}

SampleInfo* TrackAt(ProjektInfo* pi, int index) {
    auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    for (int i = 0; si != nullptr && i < index; ++i) si = ListNextAs(si);
    return si;
}

void PumpFor(std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
        if (plat::x11::Connected()) plat::x11::Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The arranger window's picture as its paint draws it, into a canvas of its size.
class ArrangerPicture {
public:
    ArrangerPicture(ProjektInfo* pi, HWND window) {
        RECT client{};
        ::GetClientRect(window, &client);
        width = client.right, height = client.bottom;
        canvas = std::make_unique<MemoryCanvas>(nullptr, width, height);
        for (int v = 0; v < kProjektViewCount; ++v) FreeViewBitmaps(pi, v);
        InvalidateAllTracks(pi, -1);
        RedrawViewIntoDC(pi, 0, canvas->dc(), 1);
    }
    uint32_t At(int x, int y) const {
        const COLORREF c = ::GetPixel(canvas->dc(), x, y);
        return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    }
    int width = 0, height = 0;
    std::unique_ptr<MemoryCanvas> canvas;
};

class InsertedMedia : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::path(GetConfigurationManager()->GetUserIniPath()).parent_path() /
                  ("inserted media " + std::to_string(++count_));
        fs::create_directories(folder_);
        video_ = (folder_ / "holiday.avi").string();
        wav_ = (folder_ / "tone.wav").string();
        const std::string make = "ffmpeg -v error -nostdin -y -f lavfi -i testsrc2=size=160x120:rate=25 "
                                 "-frames:v 50 -c:v mjpeg -q:v 5 '" + video_ + "' 2>/dev/null";
        haveVideo_ = std::system(make.c_str()) == 0;
        WriteSquareWave(wav_, 44100 * 2);
    }
    void TearDown() override {
        CQzFileDialog::OnShown() = nullptr;
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    // The video dropped at the timeline's left and the WAV file chosen in the
    // audio files command; the objects they became.
    void InsertBoth(ProjektInfo* pi, PlayListEntry** video, PlayListEntry** sound) {
        CWem4View* view = GetProjectView(pi);
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->m_hWnd, nullptr);
        // The program's exit releases the insert mode and a start in the same
        // process makes no new one: the second program of this test binary
        // sets the append mode a single start has by itself.
        if (GetInsertMode() == 0) {
            ASSERT_EQ(SetInsertMode(kInsertModeAppend), S_OK);
        }
        ASSERT_EQ(GetInsertMode(), kInsertModeAppend);
        HDROP drop = plat::ui::MakeDropFiles({video_}, POINT{200, 40});
        ASSERT_NE(drop, nullptr);
        ::SendMessage(view->m_hWnd, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
        std::vector<PlayListEntry*> first = ObjectsOfTrack(pi, 0);
        ASSERT_EQ(first.size(), 1u) << "the dropped video";
        *video = first.front();

        std::vector<std::string> titles;
        CQzFileDialog::OnShown() = [&](CQzFileDialog& d) {
            CString title;
            d.GetWindowText(title);
            titles.push_back(title.str());
            d.SetDlgItemText(CFileDialog::IDC_FILENAME, ("\"" + wav_ + "\"").c_str());
            d.SendMessage(WM_COMMAND, IDOK, 0);
            if (d.GetStartPosition() == nullptr) d.EndDialog(IDCANCEL);
        };
        ::SendMessage(GetMainFrameHwnd(), WM_COMMAND, kOpenAudioDialogCommand, 0);
        CQzFileDialog::OnShown() = nullptr;
        EXPECT_EQ(titles, (std::vector<std::string>{"Select audio files..."}));
        std::vector<PlayListEntry*> fifth = ObjectsOfTrack(pi, kAudioFilesTrackIndex);
        ASSERT_FALSE(fifth.empty()) << "the chosen sound";
        *sound = fifth.front();
    }

    // The object's rectangle in the arranger window (view 0).
    static ViewRect WindowRectOf(ProjektInfo* pi, int track, PlayListEntry* o) {
        SampleInfo* si = TrackAt(pi, track);
        ViewRect area{}, r{};
        TrackAreaOfView(&area, &si->si_ViewRecords[0].svr_Rect);
        GetView(&r, &area, o, si, pi, 0);
        return r;
    }

    // What the arranger shows of the two objects: the sound's waveform in
    // its content colour over most of its columns, and a label bar with
    // its name's text (pixels of neither the bar's nor the body's colour).
    static void ExpectObjectsShown(const ArrangerPicture& p, const ViewRect& videoRect, const ViewRect& soundRect,
                                   uint32_t waveColour) {
        ASSERT_GT(soundRect.Width, 40);
        int waveColumns = 0;
        for (int x = soundRect.Left + 2; x < soundRect.Left + soundRect.Width - 2; ++x)
            for (int y = soundRect.Top + 1; y < soundRect.Top + soundRect.Height - 13; ++y)
                if (p.At(x, y) == waveColour) {
                    ++waveColumns;
                    break;
                }
        EXPECT_GT(waveColumns, (soundRect.Width - 4) * 3 / 4) << "the waveform";
        for (const ViewRect* r : {&videoRect, &soundRect}) {
            ASSERT_GT(r->Height, 20);
            const int labelTop = r->Top + r->Height - 12;
            const uint32_t bar = p.At(r->Left + 3, labelTop + 1);
            int text = 0;
            for (int y = labelTop; y < r->Top + r->Height - 1; ++y)
                for (int x = r->Left + 16; x < r->Left + std::min(r->Width - 12, 120); ++x) text += p.At(x, y) != bar;
            EXPECT_GT(text, 15) << "the name in the label bar at " << r->Left << "," << labelTop;
        }
    }

    // The program started (on the private X server when one runs), the two
    // files inserted into its first movie, then `body` with the movie, the
    // arranger window and the two objects; the program ends afterwards.
    void RunWithInsertedMedia(const std::function<void(ProjektInfo*, HWND, PlayListEntry*, PlayListEntry*)>& body) {
        if (!haveVideo_) GTEST_SKIP() << "ffmpeg cannot make the test video here";
        onScreen_ = !server_.display().empty() && plat::x11::Connect(server_.display().c_str());
        std::ostringstream out, err;
        vidcraft::ProgramStartSteps steps(out, err);
        {
            CWem4App app(steps, {}, !onScreen_);
            if (app.InitInstance()) {
                ProjektInfo* pi = GetCurrentPI();
                // The user once answered "do not adjust" to fitting the movie to
                // the video's format and ticked that the question not come again.
                AppServices().WriteIniInt(kHiddenDialogsSection, "ReallyAdjustMovieRes", 2, nullptr);
                PlayListEntry *video = nullptr, *sound = nullptr;
                if (pi != nullptr) InsertBoth(pi, &video, &sound);
                HWND arranger = pi != nullptr ? GetDrawModeWnd(GetProjectView(pi), pi->pi_DrawMode) : nullptr;
                EXPECT_NE(pi, nullptr);
                EXPECT_NE(arranger, nullptr);
                if (!HasFatalFailure() && pi != nullptr && arranger != nullptr) body(pi, arranger, video, sound);
            } else {
                ADD_FAILURE() << "the program did not start: " << err.str();
            }
            app.ExitInstance();
        }
        if (onScreen_) plat::x11::Disconnect();
    }

    fs::path folder_;
    std::string video_, wav_;
    bool haveVideo_ = false;
    plat::x11::testing::XvfbServer server_{1024, 768, false, 24};
    bool onScreen_ = false;
    static inline int count_ = 0;
};

// The head of a track: the strip at its left where its gadgets and meter
// are drawn over it.
constexpr int kHeadWidth = 140;

// The pixels of the track's head in the arranger window, as the window's
// kept picture holds them.
std::vector<COLORREF> HeadPixels(HWND arranger, const ViewRect& track) {
    std::vector<COLORREF> pixels;
    HDC dc = ::GetDC(arranger);
    if (dc == nullptr) return pixels;
    for (int y = track.Top; y < track.Top + track.Height; ++y)
        for (int x = track.Left; x < track.Left + kHeadWidth; ++x) pixels.push_back(::GetPixel(dc, x, y));
    ::ReleaseDC(arranger, dc);
    return pixels;
}
int Differing(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
    int n = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) n += a[i] != b[i];
    return n;
}

// The screenshot's pixel of a point of the arranger window.
struct ArrangerOnScreen {
    std::vector<uint32_t> shot;
    int width = 0, height = 0, dx = 0, dy = 0;
    uint32_t At(int x, int y) const { return shot[static_cast<size_t>(y + dy) * width + (x + dx)]; }
};
ArrangerOnScreen ShotOfArranger(app_test::X11Observer& observer, HWND arranger) {
    ArrangerOnScreen s;
    HWND main = GetMainFrameHwnd();
    s.shot = observer.Screenshot(static_cast<Window>(plat::x11::XWindowOf(main)), &s.width, &s.height);
    RECT mainRect{};
    ::GetWindowRect(main, &mainRect);
    POINT origin{0, 0};
    ::ClientToScreen(arranger, &origin);
    s.dx = origin.x - mainRect.left, s.dy = origin.y - mainRect.top;
    return s;
}

TEST_F(InsertedMedia, ADroppedVideoAndAChosenWavShowAsObjectsWithNameAndWaveform) {
    RunWithInsertedMedia([&](ProjektInfo* pi, HWND arranger, PlayListEntry* video, PlayListEntry* sound) {
        EXPECT_STREQ(video->ple_Name, "holiday.avi");
        EXPECT_STREQ(sound->ple_Name, "tone.wav");
        PumpFor(std::chrono::milliseconds(onScreen_ ? 800 : 50));
        const ArrangerPicture headless(pi, arranger);
        const ViewRect videoRect = WindowRectOf(pi, 0, video), soundRect = WindowRectOf(pi, kAudioFilesTrackIndex, sound);
        const COLORREF content = sound->ple_ForeColor & 0xFFFFFF;
        const uint32_t wave = ((content & 0xFF) << 16) | (content & 0xFF00) | ((content >> 16) & 0xFF);
        ExpectObjectsShown(headless, videoRect, soundRect, wave);
        if (!onScreen_) return;
        // The screen shows the same pixels at the arranger's place in the main window.
        ::InvalidateRect(arranger, nullptr, TRUE);
        PumpFor(std::chrono::milliseconds(1500));
        app_test::X11Observer observer(server_.display());
        ASSERT_TRUE(observer.Connected());
        const ArrangerOnScreen screen = ShotOfArranger(observer, arranger);
        ASSERT_EQ(screen.width, 1024);
        int differ = 0, compared = 0;
        for (const ViewRect* r : {&videoRect, &soundRect})
            for (int y = r->Top; y < r->Top + r->Height; ++y)
                for (int x = r->Left; x < r->Left + r->Width; ++x, ++compared) differ += screen.At(x, y) != headless.At(x, y);
        EXPECT_EQ(differ, 0) << "of " << compared << " pixels of the two objects";
        EXPECT_TRUE(app_test::MatchesGolden(screen.shot, screen.width, screen.height, "main_window_inserted_media.png"));
    });
}

// While the movie plays on the null sound device, the sound's track head
// meter follows the mixer on the arranger window's own timer: lit while
// the tone sounds, on the screen too, and dark again once it stopped. Only
// the meter changes in the head.
TEST_F(InsertedMedia, TheSoundTracksMeterMovesWhileTheMoviePlaysOnTheNullDevice) {
    SetPlaySinkFactory([] { return plat::audio::MakeNullSink(); });
    // Twenty seconds of tone: a loaded machine may reach the end of a short
    // one before the meter's timer has painted it lit (the wait below ends
    // as soon as it is lit, so an idle machine plays a second of it).
    WriteSquareWave(wav_, 44100 * 20);
    RunWithInsertedMedia([&](ProjektInfo* pi, HWND arranger, PlayListEntry*, PlayListEntry*) {
        ::InvalidateRect(arranger, nullptr, TRUE);
        PumpFor(std::chrono::milliseconds(300));  // the paint sets the meters' timer
        const ViewRect track = TrackAt(pi, kAudioFilesTrackIndex)->si_ViewRecords[0].svr_Rect;
        const std::vector<COLORREF> before = HeadPixels(arranger, track);
        ASSERT_FALSE(before.empty());
        ASSERT_EQ(StartPlayback(pi, 0, 0), 1);
        int mostChanged = 0;
        // Lit within a second on an idle machine; a loaded one (tests run in
        // parallel under the sanitizers, the preview's frames presented
        // beside) gets up to thirty: the wait ends as soon as it is lit.
        for (int i = 0; i < 1200 && mostChanged < 40; ++i) {
            PumpFor(std::chrono::milliseconds(25));
            mostChanged = std::max(mostChanged, Differing(HeadPixels(arranger, track), before));
        }
        EXPECT_GE(mostChanged, 40) << "the loud tone lights the meter's steps";
        app_test::X11Observer observer(onScreen_ ? server_.display() : std::string(":none"));
        ArrangerOnScreen lit;
        if (onScreen_) lit = ShotOfArranger(observer, arranger);
        StopPlaybackNow(0);
        // The meter falls by a fifth a refresh: from full to dark in about 30 refreshes.
        int stillLit = -1;
        for (int i = 0; i < 600 && stillLit != 0; ++i) {
            PumpFor(std::chrono::milliseconds(50));
            stillLit = Differing(HeadPixels(arranger, track), before);
        }
        EXPECT_EQ(stillLit, 0) << "dark again after the end";
        if (!onScreen_) return;
        // The screen showed the lit meter: the head's rows differ from now.
        const ArrangerOnScreen dark = ShotOfArranger(observer, arranger);
        ASSERT_EQ(lit.shot.size(), dark.shot.size());
        int shown = 0;
        for (int y = track.Top; y < track.Top + track.Height; ++y)
            for (int x = track.Left; x < track.Left + kHeadWidth; ++x) shown += lit.At(x, y) != dark.At(x, y);
        EXPECT_GT(shown, 0) << "the lit meter reached the screen";
    });
    AbortPlaybackNow();
    CloseAllWaveOut();
    SetPlaySinkFactory({});
}

// The inserted sound dragged by three video frames, its end trimmed by three
// frames, and a lasso over both objects, each with the real pointer over
// the main window on the private X server (XTest): each gesture does what
// the same press, moves and release do when fed to the arranger's mouse
// head-less; without a screen only the latter run.
TEST_F(InsertedMedia, DragTrimAndLassoWithThePointerDoWhatTheHeadlessStepsDo) {
    RunWithInsertedMedia([&](ProjektInfo* pi, HWND arranger, PlayListEntry*, PlayListEntry*) {
        PumpFor(std::chrono::milliseconds(onScreen_ ? 800 : 50));
        // Snapping off: the pointer's distance is the move (the grid would take the sound back to its start).
        pi->pi_RasterOn = 0;
        const double frame = GetStepLength(pi, 2);
        ViewRect area{};
        TrackAreaOfView(&area, &TrackAt(pi, kAudioFilesTrackIndex)->si_ViewRecords[0].svr_Rect);
        ASSERT_GT(area.Width, 0);
        const double samplesPerPixel = static_cast<double>(area.EndSample - area.StartSample) / area.Width;
        const int pixels = static_cast<int>(std::lround(3 * frame / samplesPerPixel));
        ASSERT_GT(pixels, 5) << "three frames leave the 5-pixel square";

        auto headlessGesture = [&](POINT from, POINT to) {
            IArrangerMouseServices& mouse = ArrangerMouseServices();
            mouse.BeginViewMouseAction(pi, mouse.HitTestTrack(pi, from), false);
            mouse.RulerButtonDown(nullptr, pi, from, MK_LBUTTON);
            mouse.RulerMouseMove(pi, POINT{from.x + (to.x > from.x ? 3 : -3), from.y}, false, MK_LBUTTON, 0, 0);
            mouse.RulerMouseMove(pi, to, false, MK_LBUTTON, 0, 1);
            mouse.RulerButtonUp(nullptr, pi, to, 0, 100);
        };
        std::unique_ptr<app_test::X11Observer> observer;
        if (onScreen_) {
            observer = std::make_unique<app_test::X11Observer>(server_.display());
            ASSERT_TRUE(observer->Connected());
        }
        auto screenGesture = [&](POINT from, POINT to) {
            Display* dpy = observer->display();
            auto pointerTo = [&](POINT p) {
                ::ClientToScreen(arranger, &p);
                XTestFakeMotionEvent(dpy, DefaultScreen(dpy), p.x, p.y, 0);  // 0: the current time
                XFlush(dpy);
                PumpFor(std::chrono::milliseconds(60));
            };
            auto button = [&](bool down) {
                XTestFakeButtonEvent(dpy, 1, down ? 1 : 0, 0);
                XFlush(dpy);
                PumpFor(std::chrono::milliseconds(80));
            };
            pointerTo(from);
            button(true);
            pointerTo(POINT{from.x + (to.x > from.x ? 3 : -3), from.y});
            pointerTo(to);
            button(false);
            // Away and later, so that the next press is no double click.
            pointerTo(POINT{area.Left + area.Width - 5, area.Top + 5});
            PumpFor(std::chrono::milliseconds(600));
        };
        auto sound = [&] { return ObjectsOfTrack(pi, kAudioFilesTrackIndex).front(); };
        auto selected = [&] {
            std::string names;
            for (int t = 0; t <= kAudioFilesTrackIndex; ++t)
                for (PlayListEntry* o : ObjectsOfTrack(pi, t))
                    if ((o->ple_Flags & PLE_SELECTED) != 0) names += std::string(o->ple_Name) + " ";
            return names;
        };
        // What a family's gesture is measured by: how far the sound's start or
        // end moved (samples), or the names of the objects selected afterwards.
        enum class Measure { StartMoved, EndMoved, Selection };
        struct Family {
            const char* name;
            // The press and release for the sound as it lies now.
            std::function<std::pair<POINT, POINT>(const ViewRect&)> points;
            Measure measure;
        };
        auto state = [&](Measure m) {
            if (m == Measure::StartMoved) return std::to_string(sound()->ple_StartZeit);
            if (m == Measure::EndMoved) return std::to_string(sound()->ple_EndZeit);
            return selected();
        };
        const std::vector<Family> families = {
            {"the sound dragged three frames later",
             [&](const ViewRect& r) {
                 const POINT from{r.Left + r.Width / 3, r.Top + r.Height * 2 / 3};
                 return std::make_pair(from, POINT{from.x + pixels, from.y});
             },
             Measure::StartMoved},
            {"the sound's end trimmed three frames earlier",
             [&](const ViewRect& r) {
                 const POINT from{r.Left + r.Width - 3, r.Top + r.Height * 2 / 3};
                 return std::make_pair(from, POINT{from.x - pixels, from.y});
             },
             Measure::EndMoved},
            {"a lasso from behind the sound over both objects",
             [&](const ViewRect& r) {
                 return std::make_pair(POINT{r.Left + r.Width + 30, r.Top + r.Height / 2},
                                       POINT{area.Left + 2, TrackAt(pi, 0)->si_ViewRecords[0].svr_Rect.Top + 10});
             },
             Measure::Selection},
        };
        for (const Family& f : families) {
            SCOPED_TRACE(f.name);
            const auto run = [&](const std::function<void(POINT, POINT)>& gesture) {
                const std::string before = state(f.measure);
                const auto [from, to] = f.points(WindowRectOf(pi, kAudioFilesTrackIndex, sound()));
                gesture(from, to);
                const std::string after = state(f.measure);
                if (f.measure == Measure::Selection) return after;
                return std::to_string(std::stol(after) - std::stol(before));
            };
            const std::string headless = run(headlessGesture);
            switch (f.measure) {
                case Measure::StartMoved: EXPECT_NEAR(std::stod(headless), 3 * frame, samplesPerPixel + 1); break;
                case Measure::EndMoved: EXPECT_NEAR(std::stod(headless), -3 * frame, samplesPerPixel + 1); break;
                case Measure::Selection: EXPECT_EQ(headless, "holiday.avi tone.wav "); break;
            }
            if (!onScreen_) continue;
            // The lasso's selection is made anew by its press; cleared first so that the new one shows.
            if (f.measure == Measure::Selection)
                for (int t = 0; t <= kAudioFilesTrackIndex; ++t)
                    for (PlayListEntry* o : ObjectsOfTrack(pi, t)) o->ple_Flags &= ~PLE_SELECTED;
            EXPECT_EQ(run(screenGesture), headless) << "the real pointer did what the headless steps did";
        }
    });
}

}  // namespace inserted_media_test
