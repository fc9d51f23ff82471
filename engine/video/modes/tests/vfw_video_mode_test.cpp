// The DIB drawer mode in a headless window: the picture it paints, black
// before the first frame, its devices, its parameter changes and the mouse
// messages of its child windows.

#include <gtest/gtest.h>

#include "engine/video/modes/tests/mode_test_support.h"
#include "engine/video/modes/video_mode_factory.h"
#include "engine/video/modes/vfw_video_mode.h"
#include "platform/com/com_ptr.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/update_region.h"

namespace vfw_test {

using namespace mode_tests;

// A VfW mode showing in `window` at the rectangle.
plat::ComPtr<IQZVideoMode> MakeMode(HWND window, RECT rect, uint32_t properties = 0) {
    VideoModeParams p;
    BuildPlaybackParameters(&p, window, &rect, kVideoModeVfW, nullptr, 0, kUsagePlayback);
    p.properties = properties;
    p.videoRect = p.targetRect = RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top};
    IQZVideoMode* mode = nullptr;
    EXPECT_EQ(CreateVideoModeObject(&p, nullptr, &mode, nullptr, 0), S_OK);
    return plat::ComPtr<IQZVideoMode>::Adopt(mode);
}

plat::ComPtr<IQzPlaybackVideoMode> Playback(IQZVideoMode* mode) {
    IQzPlaybackVideoMode* playback = nullptr;
    mode->QueryInterface(IID_IQzPlaybackVideoMode, reinterpret_cast<void**>(&playback));
    return plat::ComPtr<IQzPlaybackVideoMode>::Adopt(playback);
}

CQzVfWVideoMode* Vfw(IQZVideoMode* mode) { return static_cast<CQzVfWVideoMode*>(mode); }

TEST(VfWVideoMode, PaintsTheFrameAndBlackBeforeTheFirstOne) {
    TestWindow window(96, 64);
    // The video sits at (16, 8) in the window: the child's picture starts at its own top left.
    auto mode = MakeMode(window.hwnd(), RECT{16, 8, 80, 56});
    HWND child = Vfw(mode.Get())->ActiveDeviceWindow();
    ASSERT_NE(child, nullptr);
    RECT placed{};
    GetWindowRect(child, &placed);
    EXPECT_EQ(placed.right - placed.left, 64);

    // Before any frame a repaint shows black over the whole child.
    InvalidateRect(child, nullptr, TRUE);
    UpdateWindow(child);
    std::vector<uint32_t> picture = window.Picture();
    for (int y = 8; y < 56; ++y)
        for (int x = 16; x < 80; ++x) ASSERT_EQ(window.Pixel(picture, x, y), 0u) << x << "," << y;

    // A frame of the window's size is shown exactly: the golden picture is the frame itself.
    IQZVideoFrame* frame = MakeFrame(64, 48, [](int32_t x, int32_t y, int32_t, int32_t) -> uint32_t {
        return (uint32_t(x * 4) << 16) | (uint32_t(y * 5) << 8) | uint32_t((x + y) & 0xFF);
    });
    ASSERT_EQ(Playback(mode.Get())->PaintFrame(frame, 0), S_OK);
    picture = window.Picture();
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint32_t expected = (uint32_t(x * 4) << 16) | (uint32_t(y * 5) << 8) | uint32_t((x + y) & 0xFF);
            ASSERT_EQ(window.Pixel(picture, 16 + x, 8 + y), expected) << x << "," << y;
        }
    EXPECT_EQ(window.Pixel(picture, 4, 4), 0u);  // the owner window around it is untouched (its own black)

    // A repaint draws the same picture again.
    InvalidateRect(child, nullptr, TRUE);
    UpdateWindow(child);
    EXPECT_EQ(window.Picture(), picture);

    // A frame of another size is scaled into the window: the quadrants land in place.
    IQZVideoFrame* small = MakeFrame(32, 24, &Quadrants);
    ASSERT_EQ(Playback(mode.Get())->PaintFrame(small, 0), S_OK);
    picture = window.Picture();
    EXPECT_EQ(window.Pixel(picture, 16 + 8, 8 + 8), 0xFF0000u);
    EXPECT_EQ(window.Pixel(picture, 16 + 56, 8 + 8), 0x00FF00u);
    EXPECT_EQ(window.Pixel(picture, 16 + 8, 8 + 40), 0x0000FFu);
    EXPECT_EQ(window.Pixel(picture, 16 + 56, 8 + 40), 0xFFFFFFu);
    small->Release();
    frame->Release();
    EXPECT_EQ(Playback(mode.Get())->PaintFrame(nullptr, 0), E_POINTER);
}

TEST(VfWVideoMode, AFrameOfTheWindowsSizeIsShownWithoutACopyAndNeverWrittenInto) {
    TestWindow window(64, 48);
    auto mode = MakeMode(window.hwnd(), RECT{0, 0, 64, 48});
    IQZVideoFrame* frame = SolidFrame(64, 48, 0x336699);
    const std::vector<uint8_t> before(frame->GetBits(), frame->GetBits() + 64 * 48 * 3);
    ASSERT_EQ(Playback(mode.Get())->PaintFrame(frame, 0), S_OK);
    // The next frame needs scaling: it goes into a cache of the mode's own,
    // not into the frame that was shown before.
    IQZVideoFrame* other = SolidFrame(32, 24, 0xFFFFFF);
    ASSERT_EQ(Playback(mode.Get())->PaintFrame(other, 0), S_OK);
    EXPECT_EQ(std::vector<uint8_t>(frame->GetBits(), frame->GetBits() + 64 * 48 * 3), before);
    EXPECT_EQ(window.Pixel(window.Picture(), 10, 10), 0xFFFFFFu);
    other->Release();
    frame->Release();
}

TEST(VfWVideoMode, EveryInitializeAddsADeviceAndTheLastOneIsActive) {
    TestWindow window(200, 100);
    auto mode = MakeMode(window.hwnd(), RECT{0, 0, 100, 100});
    VideoModeParams second;
    RECT right{100, 0, 200, 100};
    BuildPlaybackParameters(&second, window.hwnd(), &right, kVideoModeVfW, nullptr, 0, kUsagePlayback);
    ASSERT_EQ(mode->Initialize(&second, nullptr, nullptr), S_OK);
    IQzVideoModeOutputDevice* devices = nullptr;
    ASSERT_EQ(mode->QueryInterface(IID_IQzVideoModeOutputDevice, reinterpret_cast<void**>(&devices)), S_OK);
    OutputDeviceRecord active = NewOutputDeviceRecord();
    ASSERT_EQ(devices->DoDeviceAction(&active, kDeviceGetActive), S_OK);
    EXPECT_EQ(active.windowRect.left, 100);
    EXPECT_EQ(active.primary, 1);
    EXPECT_NE(active.deviceId, GUID_NULL);

    // Adding a device by action; removing the active one makes another active.
    OutputDeviceRecord third = NewOutputDeviceRecord();
    third.windowRect = RECT{0, 0, 20, 20};
    third.SetParent(window.hwnd());
    ASSERT_EQ(devices->DoDeviceAction(&third, kDeviceAdd), S_OK);
    EXPECT_NE(Vfw(mode.Get())->DeviceWindow(third.deviceId), nullptr);
    ASSERT_EQ(devices->DoDeviceAction(&active, kDeviceRemove), S_OK);
    EXPECT_EQ(devices->DoDeviceAction(&active, kDeviceGet), E_INVALIDARG);
    OutputDeviceRecord now = NewOutputDeviceRecord();
    ASSERT_EQ(devices->DoDeviceAction(&now, kDeviceGetActive), S_OK);
    EXPECT_NE(now.deviceId, active.deviceId);
    OutputDeviceRecord unknown = NewOutputDeviceRecord();
    unknown.deviceId = GUID{77, 0, 0, {}};
    EXPECT_EQ(devices->DoDeviceAction(&unknown, kDeviceUpdate), E_INVALIDARG);
    EXPECT_EQ(devices->DoDeviceAction(&unknown, 6), E_NOTIMPL);
    EXPECT_EQ(devices->DoDeviceAction(nullptr, kDeviceGet), E_POINTER);

    // Closing with bit 8 drops every device: painting has nowhere to go.
    EXPECT_EQ(mode->Close(kCloseDevices), S_OK);
    EXPECT_EQ(devices->DoDeviceAction(&now, kDeviceGetActive), E_FAIL);
    IQZVideoFrame* frame = SolidFrame(8, 8, 0);
    EXPECT_EQ(Playback(mode.Get())->PaintFrame(frame, 0), E_FAIL);
    frame->Release();
    devices->Release();
}

TEST(VfWVideoMode, AMoveWithoutAResizeIsNotAppliedButAResizeRenewsTheCache) {
    TestWindow window(200, 100);
    auto mode = MakeMode(window.hwnd(), RECT{0, 0, 64, 48});
    HWND child = Vfw(mode.Get())->ActiveDeviceWindow();
    VideoModeParams change = DefaultVideoModeParams();
    change.mask = VMP_WINDOW_RECT;
    change.windowRect = RECT{50, 10, 114, 58};  // same size, elsewhere
    ASSERT_EQ(mode->SetParams(&change), S_OK);
    RECT r{};
    GetWindowRect(child, &r);
    EXPECT_EQ(r.left, 0);
    change.windowRect = RECT{50, 10, 150, 90};
    ASSERT_EQ(mode->SetParams(&change), S_OK);
    GetWindowRect(child, &r);
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.right - r.left, 100);
    VideoFrameFormat format{};
    // The device keeps its video size; the window is what changed.
    ASSERT_EQ(Playback(mode.Get())->GetFrameFormat(&format), S_OK);
    EXPECT_EQ(format.width, 64);
    EXPECT_EQ(format.subtype, MEDIASUBTYPE_RGB24);
}

TEST(VfWVideoMode, ARightButtonReleaseReachesTheParentInItsCoordinates) {
    static POINT received{-1, -1};
    static const bool registered = plat::ui::RegisterWindowClass(
        "VfWParentWindow", 0, [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            if (m == WM_RBUTTONUP) {
                received = POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
                return 42;
            }
            return DefWindowProc(w, m, wp, lp);
        });
    ASSERT_TRUE(registered);
    HWND parent = CreateWindowEx(0, "VfWParentWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                                 nullptr, nullptr);
    {
        auto mode = MakeMode(parent, RECT{30, 20, 130, 80});
        HWND child = Vfw(mode.Get())->ActiveDeviceWindow();
        EXPECT_EQ(SendMessage(child, WM_RBUTTONUP, 0, MAKELPARAM(5, 6)), 42);
        EXPECT_EQ(received.x, 35);
        EXPECT_EQ(received.y, 26);
    }
    DestroyWindow(parent);
}

}  // namespace vfw_test
