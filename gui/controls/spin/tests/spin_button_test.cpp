// The skinned spin button over the platform's up-down control on head-less
// windows: its halves, its six images scaled from skin pictures made in the
// test, painting under scripted mouse input with the hover timer on the
// virtual clock, the up-down's own stepping kept, the buddy kept from
// painting under it, and the records and images it refuses.
#include "gui/controls/spin/spin_button.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/input.h"
#include "platform/desktop/painting.h"
#include "platform/gdi/gdi.h"

namespace spin_button_test {

using Log = std::vector<std::string>;

constexpr UINT kSpinId = 30;
// Six different colours in image-index order, so that one pixel tells which image was drawn.
constexpr COLORREF kColours[kSpinImageCount] = {RGB(10, 0, 0),  RGB(0, 10, 0),  RGB(200, 0, 0),
                                                RGB(0, 200, 0), RGB(90, 90, 0), RGB(0, 90, 90)};

// Records the scroll messages of the up-down (code and position).
class Owner : public CWnd {
public:
    Log log;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Logged as "v code position" before the default handling; code 4 is SB_THUMBPOSITION and
        // code 8 is SB_ENDSCROLL.
        if (message == WM_VSCROLL)
            log.push_back("v " + std::to_string(LOWORD(static_cast<DWORD>(wParam))) + " " +
                          std::to_string(HIWORD(static_cast<DWORD>(wParam))));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

CQZ_DIB Solid(int w, int h, COLORREF c) {
    CQZ_DIB dib;
    dib.CreateFromParams(w, h, 24, 0);
    dib.Fill(c);
    return dib;
}

// Reads what has been painted into the window, so a pending WM_PAINT has to be handled before this
// is called.
COLORREF PixelOf(HWND hwnd, int x, int y) {
    HDC dc = ::GetDC(hwnd);
    const COLORREF c = ::GetPixel(dc, x, y);
    ::ReleaseDC(hwnd, dc);
    return c;
}

class SpinButton : public ::testing::Test {
protected:
    Owner parent;
    // Held by pointer so that one test can make several spins in turn.
    std::unique_ptr<CQZ_SpinButtonCtrl> spin;
    CQZ_DIB skins[kSpinImageCount];

    void SetUp() override {
        // The control classes must be registered before a spin window can be created.
        plat::desktop::RegisterStandardControls();
        plat::desktop::ResetInput();
        // On the virtual clock, hover ticks come due through Advance and not through the time the
        // test takes.
        plat::clock::UseVirtual(true);
        // A borderless popup at the screen's origin, so its client coordinates equal screen
        // coordinates: the pointer at (105, 25) is at (5, 5) in a spin placed at (100, 20).
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
        ::SetActiveWindow(parent.m_hWnd);
        for (int i = 0; i < kSpinImageCount; ++i) {
            // As wide as the spins but of another height than either half, so an image drawn right
            // has also been scaled.
            skins[i].CreateFromParams(16, 12, 24, 0);
            skins[i].Fill(kColours[i]);
        }
    }
    void TearDown() override {
        // The spin goes before its parent, while its window still exists and its destructor can
        // destroy it itself.
        spin.reset();
        parent.DestroyWindow();
        plat::desktop::ResetInput();
        plat::clock::UseVirtual(false);
    }
    static void Pump() {
        MSG msg{};
        // PeekMessage does not block, and the bound of 10,000 ends the loop should messages keep
        // producing new ones.
        for (int n = 0; n < 10000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    static void Advance(DWORD ms) {
        // Timers that have come due are seen only when the queue is read, hence the pump after the
        // step.
        plat::clock::Advance(ms);
        Pump();
    }
    // A spin at (100, 20) of the parent, 16 wide and `height` high, made from a record.
    CQZ_SpinButtonCtrl& Make(uint32_t flags, int height = 21, DWORD style = WS_CHILD | WS_VISIBLE) {
        // Assigning the new object destroys the earlier spin and its window before the next window
        // with the same id is created.
        spin = std::make_unique<CQZ_SpinButtonCtrl>();
        QZSpinButtonDesign record;
        // The images stay out of the record, so that each test decides whether to call Skin.
        record.options = QZSP_OPT_CREATE | QZSP_OPT_INIT;
        record.designer[0] = style;
        // The words hold edges and not sizes: left 100 and right 116 make 16 pixels.
        record.designer[1] = 100, record.designer[2] = 20, record.designer[3] = 116;
        record.designer[4] = static_cast<uint32_t>(20 + height);
        record.flags = flags;
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
        EXPECT_EQ(spin->ApplyTemplate(&parent, kSpinId, &record), 1);
        return *spin;
    }
    // Must follow Make, as an image cannot be scaled before the halves are measured.
    void Skin() {
        const RECT whole{0, 0, 16, 12};
        for (int i = 0; i < kSpinImageCount; ++i) ASSERT_EQ(spin->SetSpinBitmap(i, &skins[i], &whole, nullptr), 1);
    }
    // Row 4 lies in the upper half and row 16 in the lower one, for a height of 20 as well as 21.
    COLORREF Up() { return PixelOf(spin->m_hWnd, 8, 4); }
    COLORREF Down() { return PixelOf(spin->m_hWnd, 8, 16); }
};

TEST_F(SpinButton, HalvesSplitAtTheMiddleWithTheOddPixelBelow) {
    struct Case {
        int height;
        int upBottom;
    };
    // At height 1 the division gives 0: the upper half is empty and the single row belongs to the
    // lower one.
    for (const Case c : {Case{21, 10}, Case{20, 10}, Case{1, 0}}) {
        Make(QZSP_FLAG_OWNERDRAWN, c.height);
        EXPECT_EQ(spin->GetUpRect().bottom, c.upBottom) << c.height;
        EXPECT_EQ(spin->GetDownRect().top, c.upBottom) << c.height;
        EXPECT_EQ(spin->GetDownRect().bottom, c.height) << c.height;
    }
    Make(QZSP_FLAG_OWNERDRAWN, 21);
    struct Hit {
        POINT at;
        int half;
    };
    // The points sit on both sides of each edge: row 9 is the last of the upper half, row 10 the
    // first of the lower, and row 21, column 16 and column -1 lie just outside.
    for (const Hit h : {Hit{{0, 0}, 1}, Hit{{15, 9}, 1}, Hit{{15, 10}, 2}, Hit{{0, 20}, 2}, Hit{{0, 21}, 0},
                        Hit{{16, 5}, 0}, Hit{{-1, 5}, 0}})
        EXPECT_EQ(spin->HitButton(&h.at), h.half) << h.at.x << "," << h.at.y;
    // Without a point: where the pointer is.
    plat::desktop::MouseMove(105, 36);
    Pump();
    // Screen (105, 36) is (5, 16) in the spin, below the split at 10.
    EXPECT_EQ(spin->HitButton(), 2);
}

TEST_F(SpinButton, ImagesAreCutScaledToTheirHalfWithBordersKept) {
    Make(QZSP_FLAG_OWNERDRAWN, 21);
    // An 8 × 8 picture: a 2-pixel red frame around blue.
    CQZ_DIB framed = Solid(8, 8, RGB(255, 0, 0));
    CQZ_DIB centre = Solid(4, 4, RGB(0, 0, 255));
    // The 4 × 4 square covers pixels 2 to 5 both ways, which leaves the frame two pixels thick.
    ASSERT_TRUE(centre.CopyInto(framed, 2, 2));
    const RECT whole{0, 0, 8, 8};
    const RECT borders{2, 2, 2, 2};
    // The lower half is 16 × 11. With 2-pixel borders kept, the blue centre runs over columns 2 to
    // 13 and rows 2 to 8.
    ASSERT_EQ(spin->SetSpinBitmap(kSpinDownNormal, &framed, &whole, &borders), 1);
    const CQZ_DIB* down = spin->GetSpinDib(kSpinDownNormal);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->GetWidth(), 16);
    EXPECT_EQ(std::abs(down->GetHeight()), 11);
    EXPECT_EQ(down->GetPixel({1, 1}), RGB(255, 0, 0));
    // Scaled without borders the frame would be 4 pixels wide here, and this pixel would be red.
    EXPECT_EQ(down->GetPixel({2, 2}), RGB(0, 0, 255));
    EXPECT_EQ(down->GetPixel({13, 8}), RGB(0, 0, 255));
    EXPECT_EQ(down->GetPixel({14, 9}), RGB(255, 0, 0));
    EXPECT_EQ(down->GetPixel({15, 10}), RGB(255, 0, 0));
    // An up image takes the up half's size.
    ASSERT_EQ(spin->SetSpinBitmap(kSpinUpPressedImage, &framed, &whole, &borders), 1);
    EXPECT_EQ(std::abs(spin->GetSpinDib(kSpinUpPressedImage)->GetHeight()), 10);
}

TEST_F(SpinButton, PlacementsOutsideTheBitmapAndIndexesOutsideTheSlotsStoreNothing) {
    Make(QZSP_FLAG_OWNERDRAWN, 21);
    const RECT good{0, 0, 8, 8};
    // An 8 × 8 placement that differs from each refused one, so the checks below can tell the old
    // value from a new one.
    ASSERT_EQ(spin->SetSpinBitmap(kSpinUpNormal, &skins[0], &good, nullptr), 1);
    struct Case {
        const char* what;
        RECT placement;
    };
    // Each case breaks exactly one of the four limits of the 16 × 12 picture.
    for (const Case c : {Case{"one pixel beyond the width", {0, 0, 17, 12}},
                         Case{"one row beyond the height", {0, 0, 16, 13}}, Case{"left of it", {-1, 0, 8, 8}},
                         Case{"above it", {0, -1, 8, 8}}}) {
        EXPECT_EQ(spin->SetSpinBitmap(kSpinUpNormal, &skins[0], &c.placement, nullptr), 0) << c.what;
        const RECT kept = spin->GetSpinPlacement(kSpinUpNormal);
        // A refusal must also bring back the earlier placement, not only answer 0.
        EXPECT_EQ(kept.right, 8) << c.what;
        EXPECT_EQ(kept.left, 0) << c.what;
    }
    // Without a bitmap only the placement is taken.
    const RECT later{1, 1, 5, 5};
    EXPECT_EQ(spin->SetSpinBitmap(kSpinDownPressedImage, nullptr, &later, nullptr), 1);
    EXPECT_EQ(spin->GetSpinPlacement(kSpinDownPressedImage).left, 1);
    EXPECT_EQ(spin->GetSpinDib(kSpinDownPressedImage), nullptr);
    // Indexes past the six slots: answered 1, nothing stored anywhere.
    for (int index : {6, 7, -1, 1000}) {
        EXPECT_EQ(spin->SetSpinBitmap(index, &skins[1], &later, nullptr), 1) << index;
        EXPECT_EQ(spin->GetSpinDib(index), nullptr);
    }
    // Looks at each slot in turn, so a write through a wrong index would show; only the slot set
    // on purpose has left = 1.
    for (int i = 0; i < kSpinImageCount; ++i) {
        const RECT p = spin->GetSpinPlacement(i);
        EXPECT_EQ(p.left, i == kSpinDownPressedImage ? 1 : 0) << i;
    }
}

TEST_F(SpinButton, HoverAndPressShowTheirImagesWhileTheUpDownStepsAsItsOwn) {
    Make(QZSP_FLAG_OWNERDRAWN, 21);
    // The range leaves room for one step up from 0; at a limit the press would have nothing to
    // step to.
    spin->SetRange(0, 10);
    Skin();
    // Paints at once, so the pixels can be read without pumping messages.
    spin->UpdateWindow();
    EXPECT_EQ(Up(), kColours[kSpinUpNormal]);
    EXPECT_EQ(Down(), kColours[kSpinDownNormal]);

    plat::desktop::MouseMove(105, 25);
    Pump();
    EXPECT_EQ(spin->GetButtonState(), kSpinUpHighlighted);
    EXPECT_EQ(spin->GetHoverTimer(), kSpinHoverTimer);
    EXPECT_EQ(Up(), kColours[kSpinUpHighlightedImage]);

    plat::desktop::MouseButton(VK_LBUTTON, true);
    Pump();
    // Both bits are set, yet the next check expects the pressed image, because Paint gives it
    // priority.
    EXPECT_EQ(spin->GetButtonState(), kSpinUpPressed | kSpinUpHighlighted);
    EXPECT_EQ(Up(), kColours[kSpinUpPressedImage]);
    EXPECT_EQ(parent.log, (Log{"v 4 1"})) << "the up-down's own step";

    // Held on the up half and moved onto the down half: the next hover tick
    // moves the highlight, the up half stays pressed.
    plat::desktop::MouseMove(105, 36);
    Pump();
    EXPECT_EQ(spin->GetButtonState(), kSpinUpPressed | kSpinUpHighlighted) << "moves wait for the timer";
    // One interval lets the tick poll the pointer, now at (5, 16) in the lower half.
    Advance(kSpinHoverInterval);
    EXPECT_EQ(spin->GetButtonState(), kSpinUpPressed | kSpinDownHighlighted);
    EXPECT_EQ(Up(), kColours[kSpinUpPressedImage]);
    EXPECT_EQ(Down(), kColours[kSpinDownHighlightedImage]);

    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
    // The release takes away the pressed bit only; the pointer still rests on the lower half, so
    // its highlight stays.
    EXPECT_EQ(spin->GetButtonState(), kSpinDownHighlighted);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(parent.log, (Log{"v 4 1", "v 8 0"})) << "the release still ends the scrolling";
    // Holding through one hover interval produced a single step, and the release added none.
    EXPECT_EQ(spin->GetPos32(), 1);

    // Leaving both halves: the tick clears the highlight and the timer stops.
    plat::desktop::MouseMove(250, 150);
    // The pointer is outside the spin and the capture is gone, so only the tick can notice the
    // departure.
    Advance(kSpinHoverInterval);
    EXPECT_EQ(spin->GetButtonState(), 0u);
    EXPECT_EQ(spin->GetHoverTimer(), 0u);
    EXPECT_EQ(Down(), kColours[kSpinDownNormal]);
    // Three further intervals show that a stopped timer does not light a half again.
    Advance(kSpinHoverInterval * 3);
    EXPECT_EQ(spin->GetButtonState(), 0u);
}

TEST_F(SpinButton, WithoutOwnerDrawingItIsThePlainUpDown) {
    Make(QZSP_FLAG_NONE, 21);
    // The images are stored even with owner drawing off, so the comparison below shows that they
    // are not drawn.
    Skin();
    CSpinButtonCtrl plain;
    // The same size as the spin, 16 × 21, so the two windows can be compared pixel by pixel.
    ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE, CRect(150, 20, 166, 41), &parent, kSpinId + 1));
    spin->UpdateWindow();
    plain.UpdateWindow();
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(PixelOf(spin->m_hWnd, x, y), PixelOf(plain.m_hWnd, x, y)) << x << "," << y;
    plat::desktop::MouseMove(105, 25);
    Pump();
    // Moves go straight to the base class here, so neither the bits nor the hover timer are
    // touched.
    EXPECT_EQ(spin->GetButtonState(), 0u);
    EXPECT_EQ(spin->GetHoverTimer(), 0u);
    // The background is never erased, with or without the skin; the UI-state
    // change is answered as every skinned control answers it.
    EXPECT_EQ(spin->SendMessage(WM_ERASEBKGND, 0, 0), 1);
    EXPECT_EQ(spin->SendMessage(0x0128 /* WM_UPDATEUISTATE */, 0x10002, 0), 1);
}

TEST_F(SpinButton, NoOverlapKeepsTheBuddyFromPaintingUnderTheSpin) {
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 60, 110, 80), &parent, 31));
    Make(QZSP_FLAG_NONE, 20, WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT);
    // SetBuddy places an aligned spin beside its buddy and shrinks the buddy, so the overlap has
    // to be made again by hand.
    spin->SetBuddy(&edit);
    // The buddy laid 15 pixels under the spin's left part again.
    RECT s{};
    spin->GetWindowRect(&s);
    ::MoveWindow(edit.m_hWnd, s.left - 85, s.top, 100, 20, TRUE);
    spin->SetSpinFlags(QZSP_FLAG_NOOVERLAP | QZSP_FLAG_OWNERDRAWN, RECT{0, 0, 0, 0});
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    // Answers 0 for a window without a region, so this also shows that one was set.
    ASSERT_NE(::GetWindowRgn(edit.m_hWnd, region), 0);
    RECT box{};
    ::GetRgnBox(region, &box);
    ::DeleteObject(region);
    EXPECT_EQ(box.left, 0);
    // The buddy starts 85 pixels left of the spin and is 100 wide; the last 15 are cut off.
    EXPECT_EQ(box.right, 85) << "only the part left of the spin";
    EXPECT_EQ(box.bottom, 20);
}

TEST_F(SpinButton, ACorrectionWidensTheWindowBeforeTheHalvesAreTaken) {
    Make(QZSP_FLAG_NONE, 21);
    // From (100, 20, 116, 41) the four amounts give (99, 18, 119, 45), and the new height of 27
    // splits into 13 and 14.
    spin->SetSpinFlags(QZSP_FLAG_OWNERDRAWN, RECT{1, 2, 3, 4});
    RECT r{};
    spin->GetWindowRect(&r);
    EXPECT_EQ(r.left, 99);
    EXPECT_EQ(r.top, 18);
    EXPECT_EQ(r.right, 119);
    EXPECT_EQ(r.bottom, 45);
    EXPECT_EQ(spin->GetDownRect().bottom, 27);
    EXPECT_EQ(spin->GetUpRect().bottom, 13);
}

TEST_F(SpinButton, TemplatesSubclassMoveAndSkinOrAnswerZero) {
    ::CreateWindowEx(0, UPDOWN_CLASS, "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent.m_hWnd,
                     reinterpret_cast<HMENU>(static_cast<intptr_t>(kSpinId)), nullptr, nullptr);
    QZSpinButtonDesign record;
    // Takes over the window made above, so the CREATE bit is left out.
    record.options = QZSP_OPT_SUBCLASS | QZSP_OPT_MOVEWINDOW | QZSP_OPT_INIT | QZSP_OPT_SETDIBS;
    record.designer[1] = 40, record.designer[2] = 50, record.designer[3] = 56, record.designer[4] = 70;
    record.flags = QZSP_FLAG_OWNERDRAWN;
    for (int i = 0; i < kSpinImageCount; ++i) {
        record.bitmaps[i] = &skins[i];
        record.placements[i] = RECT{0, 0, 16, 12};
    }
    // One pixel wider than the 16-pixel picture.
    record.placements[kSpinDownHighlightedImage] = RECT{0, 0, 17, 12};  // refused alone

    struct Failure {
        const char* what;
        bool withParent;
        bool withRecord;
        UINT id;
    };
    // Each case fails before a window is attached, so m_hWnd must still be null.
    for (const Failure f : {Failure{"no parent", false, true, kSpinId}, Failure{"no record", true, false, kSpinId},
                            Failure{"no such item", true, true, kSpinId + 5}}) {
        CQZ_SpinButtonCtrl refused;
        EXPECT_EQ(refused.ApplyTemplate(f.withParent ? &parent : nullptr, f.id, f.withRecord ? &record : nullptr), 0)
            << f.what;
        EXPECT_EQ(refused.m_hWnd, nullptr) << f.what;
    }

    spin = std::make_unique<CQZ_SpinButtonCtrl>();
    // Still 1 although one image is refused, because ApplyTemplate does not look at the images'
    // results.
    ASSERT_EQ(spin->ApplyTemplate(&parent, kSpinId, &record), 1);
    EXPECT_EQ(spin->m_hWnd, ::GetDlgItem(parent.m_hWnd, kSpinId));
    RECT r{};
    spin->GetWindowRect(&r);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.bottom, 70);
    for (int i = 0; i < kSpinImageCount - 1; ++i) EXPECT_NE(spin->GetSpinDib(i), nullptr) << i;
    // The placement is refused before the slot gets an image object, so the pointer is null and
    // not an empty image.
    EXPECT_EQ(spin->GetSpinDib(kSpinDownHighlightedImage), nullptr);
    spin->UpdateWindow();
    EXPECT_EQ(Up(), kColours[kSpinUpNormal]);

    // A taken item cannot be subclassed twice.
    CQZ_SpinButtonCtrl second;
    EXPECT_EQ(second.ApplyTemplate(&parent, kSpinId, &record), 0);
}

}  // namespace spin_button_test
