// The skinned dialog over a skin the test writes (real JPEG pictures, a real
// INI file): its key lookup with wildcards, the value formats, the state
// pictures (damaged ones remembered as null), the painted frame and client
// area against the pictures, hit testing with a real click on the close box
// and a drag of the caption, and the client area without a back picture.
#include "gui/widgets/skin_dialog/tests/skin_dialog_test_support.h"

#include "engine/video/bitmaps/cdib.h"
#include "gui/library/ini_reader_cache.h"
#include "gui/program/gui_app_services.h"
#include "platform/desktop/painting.h"

namespace skin_dialog_test {

using SkinDialog = SkinFixture;

TEST(SkinKeys, WildcardCandidatesReplaceTheLastButOnePartFirst) {
    EXPECT_EQ(SkinWildcardKeys("ok.color"), (std::vector<std::string>{"ok.*", "*.color", "*.*"}));
    EXPECT_EQ(SkinWildcardKeys("a.b.c"),
              (std::vector<std::string>{"a.*.c", "*.b.c", "*.*.c", "a.b.*", "a.*.*", "*.b.*", "*.*.*"}));
    EXPECT_EQ(SkinWildcardKeys(".a..b."), (std::vector<std::string>{"a.*", "*.b", "*.*"}));
    EXPECT_TRUE(SkinWildcardKeys("...").empty());
    // One part: its only candidate is itself (the mask's lowest bit is moved past it).
    EXPECT_EQ(SkinWildcardKeys("solo"), (std::vector<std::string>{"solo"}));
    // At most 16 parts count.
    std::string many;
    for (int i = 0; i < 20; ++i) many += "p.";
    EXPECT_EQ(SkinWildcardKeys(many).size(), (1u << 16) - 1);
}

TEST(SkinKeys, ValueFormats) {
    RECT r{1, 2, 3, 4};
    ParseSkinRectValues("10,20", &r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 3);  // not present: kept
    EXPECT_EQ(r.bottom, 4);
    EXPECT_EQ(ParseSkinColor("12,34"), RGB(12, 34, 255));
    EXPECT_EQ(ParseSkinColor(""), RGB(255, 255, 255));
    EXPECT_EQ(ParseSkinColor("300,-1,7"), RGB(44, 255, 7));  // cut to 8 bits
    LOGFONT f{};
    EXPECT_FALSE(ParseSkinFont("", &f));
    ASSERT_TRUE(ParseSkinFont("0,-13,0,0,0,700,1,0,0,0,0,0,0,0,Liberation Sans", &f));
    EXPECT_EQ(f.lfHeight, -13);
    EXPECT_EQ(f.lfWeight, 700);
    EXPECT_EQ(f.lfItalic, 1);
    EXPECT_STREQ(f.lfFaceName, "Liberation Sans");
    ASSERT_TRUE(ParseSkinFont("1,-13,x", &f));  // fields after the first bad one stay 0
    EXPECT_EQ(f.lfHeight, -13);
    EXPECT_EQ(f.lfWeight, 0);
    EXPECT_STREQ(f.lfFaceName, "");
}

TEST_F(SkinDialog, KeysAreFoundExactlyThenByWildcardAndMissingOnesAreEmpty) {
    WriteIni(BaseIni() +
             "*.color=1,2,3\nok.*=9,9,9\ntitle.color=\nlabel.color=12,34\n"
             "frame.dib=10,20,99,49\nfar.dib=2147483647,-2147483648,2147483647,-2147483648\nhead.stdfont=0,-12,0,0,0,700,0,0,0,0,0,0,0,0,tovek_font\n");
    for (const bool cached : {false, true}) {
        if (cached) CreateIniReaderCache();
        TestSkinDialog dialog;
        EXPECT_EQ(dialog.GetSkinIniPath(), root_ + "/bitmaps/test/test.ini");
        EXPECT_EQ(dialog.GetSkinValue("nosuch"), "");  // not the lookup's sentinel
        EXPECT_EQ(dialog.GetSkinValue("ok.color"), "9,9,9");
        EXPECT_EQ(dialog.GetSkinValue("cancel.color"), "1,2,3");
        EXPECT_EQ(dialog.GetSkinValue("title.color"), "");  // present and empty: no wildcard
        EXPECT_EQ(dialog.ReadSkinColor("label.color"), RGB(12, 34, 255));
        EXPECT_EQ(dialog.ReadSkinColor("nosuch"), RGB(255, 255, 255));
        const RECT frame = dialog.GetSkinRect("frame.dib", RECT{});
        EXPECT_EQ(frame.left, 10);
        EXPECT_EQ(frame.top, 20);
        EXPECT_EQ(frame.right, 110);
        EXPECT_EQ(frame.bottom, 70);
        const RECT far = dialog.GetSkinRect("far.dib", RECT{});  // edges past the range stay at its ends
        EXPECT_EQ(far.right, INT32_MAX);
        EXPECT_EQ(far.bottom, INT32_MIN);
        const RECT def{5, 6, 50, 60};
        const RECT kept = dialog.GetSkinRect("missing.dib", def);
        EXPECT_EQ(kept.right, 50);
        EXPECT_EQ(kept.bottom, 60);
        LOGFONT font{};
        EXPECT_FALSE(dialog.ReadSkinFont("nosuch.stdfont", &font));
        ASSERT_TRUE(dialog.ReadSkinFont("head.stdfont", &font));
        EXPECT_EQ(std::string(font.lfFaceName), GuiAppServices().GetDefaultFontName());
        EXPECT_EQ(font.lfQuality, GuiAppServices().GetFontQuality());
        if (cached) {
            EXPECT_EQ(GetIniReaderCacheLoads(), 1u);  // every lookup went through the one cached reader
            DestroyIniReaderCache();
        }
    }
    // A picture name that stands for a folder gives no picture (reading one used to throw).
    WriteIni("[test]\ndlg.back=pictures\n");
    fs::create_directories(folder_ + "pictures");
    {
        TestSkinDialog dialog;
        EXPECT_EQ(dialog.GetStateBitmap(CSkinDialog::kBack), nullptr);
    }
    // A missing INI file: every value is empty, the defaults hold, no picture;
    // the window's own client area still takes the mouse.
    fs::remove(folder_ + "test.ini");
    TestSkinDialog dialog;
    EXPECT_EQ(dialog.GetSkinValue("ok.color"), "");
    EXPECT_EQ(dialog.GetSkinRect("frame.dib", RECT{1, 2, 3, 4}).right, 3);
    EXPECT_EQ(dialog.GetStateBitmap(CSkinDialog::kBack), nullptr);
    ASSERT_TRUE(dialog.Open());
    POINT inside{5, 5};
    ::ClientToScreen(dialog.m_hWnd, &inside);
    EXPECT_EQ(::SendMessage(dialog.m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(inside.x, inside.y)), HTCLIENT);
    dialog.DestroyWindow();
}

TEST_F(SkinDialog, StatePicturesAreCachedAndAMissingStateFallsBackToNormal) {
    TestSkinDialog dialog;
    CDIB* back = dialog.GetStateBitmap(CSkinDialog::kBack);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetWidth(), kSkinWidth);
    EXPECT_EQ(back->GetHeight(), kSkinHeight);
    EXPECT_EQ(dialog.GetStateBitmap(CSkinDialog::kBack), back);
    // "on" has no key of its own: "dlg.normal" gives the third picture.
    CDIB* on = dialog.GetStateBitmap(CSkinDialog::kOn);
    ASSERT_NE(on, nullptr);
    const uint8_t* p = on->GetPixelAddress(2, 2);
    EXPECT_TRUE(Near(RGB(p[2], p[1], p[0]), kStates[2].frame));
    EXPECT_EQ(dialog.PictureLoads(), 2);
    EXPECT_EQ(dialog.GetStateBitmap(7), nullptr);
}

TEST_F(SkinDialog, DamagedPicturesAreRememberedAsNull) {
    const std::vector<uint8_t> whole = StateJpeg(0);
    ASSERT_GT(whole.size(), 256u);
    for (size_t cut = 0; cut < whole.size(); cut += 64) {
        WriteBytes("state0.jpg", std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(cut)));
        TestSkinDialog dialog;
        EXPECT_EQ(dialog.GetStateBitmap(CSkinDialog::kBack), nullptr) << "cut at " << cut;
        EXPECT_EQ(dialog.GetStateBitmap(CSkinDialog::kBack), nullptr);
        EXPECT_EQ(dialog.PictureLoads(), 1) << "tried again after cut at " << cut;
    }
    // A picture that is not a JPEG at all, and one named but absent.
    WriteBytes("state0.jpg", {'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'});
    TestSkinDialog garbage;
    EXPECT_EQ(garbage.GetStateBitmap(CSkinDialog::kBack), nullptr);
    fs::remove(folder_ + "state1.jpg");
    EXPECT_EQ(garbage.GetStateBitmap(CSkinDialog::kFocus), nullptr);
    // Without a back picture nothing is erased: the marker stays.
    TestSkinDialog plain(kSkinEraseBackground);
    ASSERT_TRUE(plain.Open());
    HDC dc = ::GetDC(plain.m_hWnd);
    HBRUSH marker = ::CreateSolidBrush(RGB(255, 0, 255));
    RECT all{0, 0, 50, 50};
    ::FillRect(dc, &all, marker);
    ::DeleteObject(marker);
    EXPECT_EQ(::SendMessage(plain.m_hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 0);
    EXPECT_EQ(::GetPixel(dc, 10, 10), RGB(255, 0, 255));
    ::ReleaseDC(plain.m_hWnd, dc);
    plain.DestroyWindow();
}

// The whole window against the pictures: the frame and caption of the
// active ("on") or inactive ("back") picture, the client area of "back".
TEST_F(SkinDialog, PaintsFrameAndClientFromTheStatePictures) {
    TestSkinDialog dialog;
    ASSERT_TRUE(dialog.Open());
    RECT window{}, client{};
    ::GetWindowRect(dialog.m_hWnd, &window);
    ::GetClientRect(dialog.m_hWnd, &client);
    EXPECT_EQ(window.right - window.left, kSkinWidth);  // sized to the skin
    EXPECT_EQ(window.bottom - window.top, kSkinHeight);
    EXPECT_EQ(client.right, kClient.right - kClient.left);
    EXPECT_EQ(client.bottom, kClient.bottom - kClient.top);
    POINT origin{0, 0};
    ::ClientToScreen(dialog.m_hWnd, &origin);
    EXPECT_EQ(origin.x - window.left, kClient.left);
    EXPECT_EQ(origin.y - window.top, kClient.top);

    auto golden = [&](int frameState) -> ::testing::AssertionResult {
        // Both surfaces hold a marker first, so that only what the paint drew can match.
        HBRUSH marker = ::CreateSolidBrush(RGB(255, 0, 255));
        const RECT all{0, 0, kSkinWidth, kSkinHeight};
        for (HDC dc : {::GetWindowDC(dialog.m_hWnd), ::GetDC(dialog.m_hWnd)}) {
            ::FillRect(dc, &all, marker);
            ::ReleaseDC(dialog.m_hWnd, dc);
        }
        ::DeleteObject(marker);
        ::RedrawWindow(dialog.m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        // The frame is read from the window's surface, the client area from its own.
        HDC frame = ::GetWindowDC(dialog.m_hWnd);
        HDC inside = ::GetDC(dialog.m_hWnd);
        int off = 0;
        std::string first;
        for (int y = 0; y < kSkinHeight; ++y)
            for (int x = 0; x < kSkinWidth; ++x) {
                const bool inClient = x >= kClient.left && x < kClient.right && y >= kClient.top && y < kClient.bottom;
                const COLORREF want = Expected(inClient ? 0 : frameState, x, y);
                const COLORREF got =
                    inClient ? ::GetPixel(inside, x - kClient.left, y - kClient.top) : ::GetPixel(frame, x, y);
                if (!Near(got, want, 24) && off++ == 0)
                    first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        ::ReleaseDC(dialog.m_hWnd, inside);
        ::ReleaseDC(dialog.m_hWnd, frame);
        if (off == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << off << " pixels off, first at " << first;
    };
    ::SetActiveWindow(dialog.m_hWnd);
    EXPECT_TRUE(golden(CSkinDialog::kOn));
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_POPUP | WS_VISIBLE, 400, 400, 50, 50, nullptr, nullptr));
    ::SetActiveWindow(other.m_hWnd);
    EXPECT_TRUE(golden(CSkinDialog::kBack));
    other.DestroyWindow();
    dialog.DestroyWindow();
}

TEST_F(SkinDialog, CloseBoxCaptionAndClientAreHitAndAClickOnTheCloseBoxCloses) {
    TestSkinDialog dialog;
    ASSERT_TRUE(dialog.Open());
    ::SetWindowPos(dialog.m_hWnd, nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    auto hit = [&](int x, int y) {
        return ::SendMessage(dialog.m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(100 + x, 100 + y));
    };
    EXPECT_EQ(hit(190, 10), HTSYSMENU);
    EXPECT_EQ(hit(20, 10), HTCAPTION);
    EXPECT_EQ(hit(100, 100), HTCLIENT);
    EXPECT_EQ(hit(4, 100), HTNOWHERE);  // no sizing border
    EXPECT_EQ(hit(100, 150), HTNOWHERE);

    // A click released on the close box closes the dialog.
    plat::desktop::MouseMove(100 + 190, 100 + 10);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
    EXPECT_EQ(dialog.closes, 1);
    // The cursor question of a release there closes too, once however it is told.
    EXPECT_EQ(::SendMessage(dialog.m_hWnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(dialog.m_hWnd),
                            MAKELPARAM(HTSYSMENU, WM_LBUTTONUP)),
              TRUE);
    ::SendMessage(dialog.m_hWnd, WM_NCLBUTTONUP, HTSYSMENU, MAKELPARAM(100 + 190, 100 + 10));
    Pump();
    EXPECT_EQ(dialog.closes, 2);

    // A press on the caption drags the window.
    plat::desktop::MouseMove(100 + 40, 100 + 10);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    plat::desktop::MouseMove(100 + 70, 100 + 30);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
    RECT moved{};
    ::GetWindowRect(dialog.m_hWnd, &moved);
    EXPECT_EQ(moved.left, 130);
    EXPECT_EQ(moved.top, 120);
    EXPECT_EQ(dialog.closes, 2);
    dialog.DestroyWindow();
}

TEST_F(SkinDialog, WithoutABackPictureTheClientAreaIsReckonedAgainst1024By768) {
    WriteIni("[test]\ndlg.dib=0,0,511,383\n");
    TestSkinDialog dialog(kSkinEraseBackground | kSkinClientFromSkin);
    ASSERT_TRUE(dialog.Open());
    ::SetWindowPos(dialog.m_hWnd, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
    RECT client{};
    ::GetClientRect(dialog.m_hWnd, &client);
    EXPECT_EQ(client.right, 150);
    EXPECT_EQ(client.bottom, 100);
    dialog.DestroyWindow();
}

TEST_F(SkinDialog, ConversionsGoThroughTheScreenAndSkinSpaceStartsAtTheClientOrigin) {
    TestSkinDialog dialog;
    ASSERT_TRUE(dialog.Open());
    ::SetWindowPos(dialog.m_hWnd, nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    POINT p = dialog.ConvertPoint(nullptr, POINT{16, 32}, SKIN_SPACE_SKIN, SKIN_SPACE_DIALOG_CLIENT);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    p = dialog.ConvertPoint(nullptr, POINT{0, 0}, SKIN_SPACE_SKIN, SKIN_SPACE_SCREEN);
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 100);
    p = dialog.ConvertPoint(nullptr, POINT{5, 6}, SKIN_SPACE_DIALOG_WINDOW, SKIN_SPACE_SKIN);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 6);
    dialog.DestroyWindow();
}

}  // namespace skin_dialog_test

namespace skin_dialog_test {

class FloatingWindows : public ISkinDialogServices {
public:
    int32_t options = 0;
    HWND preview = nullptr;
    int32_t GetLayoutOptions() override { return options; }
    HWND GetMainGraphicsWindow() override { return preview; }
};

// A floating window above the dialog goes directly below it, only in the
// embedded layout and only when the two overlap.
TEST_F(SkinDialog, FloatingWindowsAreKeptBelowInTheEmbeddedLayout) {
    TestSkinDialog dialog;
    ASSERT_TRUE(dialog.Open());
    ::SetWindowPos(dialog.m_hWnd, nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    CWnd preview;
    ASSERT_TRUE(preview.CreateEx(0, nullptr, "preview", WS_POPUP | WS_VISIBLE, 150, 150, 100, 80, nullptr, nullptr));
    ::SetWindowPos(preview.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ASSERT_EQ(::GetWindow(dialog.m_hWnd, GW_HWNDPREV), preview.m_hWnd);
    FloatingWindows services;
    services.preview = preview.m_hWnd;
    SetSkinDialogServices(&services);
    dialog.KeepFloatingWindowsBelow();  // not embedded: nothing moves
    EXPECT_EQ(::GetWindow(dialog.m_hWnd, GW_HWNDPREV), preview.m_hWnd);
    services.options = kLayoutOptionEmbedded;
    ::SetWindowPos(preview.m_hWnd, nullptr, 600, 600, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    dialog.KeepFloatingWindowsBelow();  // apart: nothing moves
    EXPECT_EQ(::GetWindow(dialog.m_hWnd, GW_HWNDPREV), preview.m_hWnd);
    ::SetWindowPos(preview.m_hWnd, nullptr, 150, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    dialog.KeepFloatingWindowsBelow();
    EXPECT_EQ(::GetWindow(dialog.m_hWnd, GW_HWNDNEXT), preview.m_hWnd);
    SetSkinDialogServices(nullptr);
    preview.DestroyWindow();
    dialog.DestroyWindow();
}

}  // namespace skin_dialog_test
