// Layered windows on the headless screen: how they are made, the library they
// bind by name (loaded with the first window, freed with the last), the
// constant alpha with its colour key, per-pixel pictures with and without the
// key, the switch that takes the layering functions away, a failed creation,
// and position and size reported as applied, so that a sliding popup starts
// where it stands.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/animation/animation_manager.h"
#include "gui/drawing/layered_windows.h"
#include "gui/drawing/per_pixel_alpha_window.h"
#include "gui/valuecontrols/decoration_window.h"
#include "platform/base/clock.h"
#include "platform/desktop/painting.h"
#include "platform/module/built_in_modules.h"
#include "platform/resources/resources.h"

namespace layered_windows_test {

// Builds real layered windows over an owner popup and checks them from two sides: what the window
// object reports, and what the desktop says it composed. The painters below are attached as
// listeners, so pixel values in the tests follow from the columns they fill. Library load counts,
// the switches that hide functions and the clock are shared by the whole process. Tests therefore
// measure counts against a baseline or insist on zero first, and put switches and clock back when
// they end.
constexpr const char* kUser32 = "User32.DLL";

// Paints the left half black and the right half red.
struct HalfBlack : IQZ_LayeredWindowListener {
    // Counts callbacks, so a test can tell that a picture came from this painter and not only from
    // the window's initial state.
    int paints = 0;
    void PaintLayeredWindow(CDC* dc, const RECT& client) override {
        ++paints;
        // For a client 4 wide the middle is 2: columns 0 and 1 are black, 2 and 3 red. Tests rely
        // on this when they read index 0 as black and index 3 as red.
        const int middle = (client.left + client.right) / 2;
        dc->FillSolidRect(client.left, client.top, middle - client.left, client.bottom - client.top, RGB(0, 0, 0));
        dc->FillSolidRect(middle, client.top, client.right - middle, client.bottom - client.top, RGB(255, 0, 0));
    }
};

// Paints a column of `key` at x = 0, green elsewhere; asks for the key when told to.
struct KeyPainter : IQZ_PerPixelAlphaWindowListener {
    std::string name;
    // Not owned, and dereferenced without a check, so it must be set before the window first
    // paints. Several painters may share one log, which is how their relative order becomes
    // visible.
    std::vector<std::string>* calls = nullptr;
    COLORREF key = 0;
    bool askForKey = true;
    void PaintPerPixelWindow(CDC* dc, const RECT& client, bool* useColorKey) override {
        calls->push_back("paint " + name);
        dc->FillSolidRect(&client, RGB(0, 200, 0));
        // Drawn after the green fill, since it has to overwrite column 0; the other way round no
        // key pixel would be left.
        dc->FillSolidRect(0, 0, 1, client.bottom, key);
        // The flag is only ever raised here, not cleared, so a painter that wants no key leaves an
        // earlier painter's request standing.
        if (askForKey) *useColorKey = true;
    }
    void PaintPerPixelWindowDone(CDC*, const RECT&) override { calls->push_back("done " + name); }
};

class Layered : public testing::Test {
protected:
    CWnd owner;
    void SetUp() override {
        // A fatal assertion in SetUp makes the test body be skipped, so tests may use the owner's
        // handle without checking it.
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 10, 10, 200, 100, nullptr, nullptr));
    }
    void TearDown() override {
        // The absence switches outlive a test, and one test ends with a function still missing.
        // Clearing them all here keeps the next test's windows able to layer.
        plat::SetBuiltInAbsent(kUser32, "SetLayeredWindowAttributes", false);
        plat::SetBuiltInAbsent(kUser32, "UpdateLayeredWindow", false);
        plat::SetBuiltInAbsent(kUser32, "", false);
        // The layered windows are locals of the test bodies, so they are already gone when their
        // owner is destroyed.
        owner.DestroyWindow();
    }
    // A missing picture is only a non-fatal failure and may give back an empty vector, so callers
    // assert the size before they index it.
    static std::vector<uint32_t> Picture(HWND hwnd) {
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(plat::desktop::LayeredPicture(hwnd, &pixels));
        return pixels;
    }
    // The same query as in Picture, but a missing picture is an answer here and not a failure,
    // which lets tests assert that a window is still hidden.
    static bool Shows(HWND hwnd) {
        std::vector<uint32_t> pixels;
        return plat::desktop::LayeredPicture(hwnd, &pixels);
    }
};

TEST_F(Layered, AWindowIsAOneByOneToolPopupOfItsClassOverItsOwner) {
    CQZ_LayeredWindow window(&owner);
    ASSERT_NE(window.m_hWnd, nullptr);
    const HWND h = window.m_hWnd;
    EXPECT_EQ(::GetWindowLongPtr(h, GWL_EXSTYLE) & (WS_EX_LAYERED | WS_EX_TOOLWINDOW), WS_EX_LAYERED | WS_EX_TOOLWINDOW);
    EXPECT_EQ(::GetWindowLongPtr(h, GWL_STYLE) & (WS_POPUP | WS_VISIBLE | WS_CHILD), WS_POPUP | WS_VISIBLE);
    char name[32] = {};
    ::GetWindowText(h, name, sizeof name);
    EXPECT_STREQ(name, "QZLayeredWindow");
    EXPECT_EQ(::GetWindow(h, GW_OWNER), owner.m_hWnd);
    RECT r{};
    ::GetWindowRect(h, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 1);
    EXPECT_EQ(r.bottom, 1);
    EXPECT_EQ(window.GetPosition(), (CQZPoint<int>{0, 0}));
    EXPECT_EQ(window.GetSize(), (CQZSize<int>{1, 1}));
    EXPECT_EQ(::GetClassLongPtr(h, GCL_STYLE), static_cast<intptr_t>(CS_HREDRAW | CS_VREDRAW));
    EXPECT_EQ(::GetClassLongPtr(h, GCLP_HCURSOR), reinterpret_cast<intptr_t>(::LoadCursor(nullptr, IDC_ARROW)));
    EXPECT_EQ(::GetClassLongPtr(h, GCLP_HBRBACKGROUND), reinterpret_cast<intptr_t>(::GetStockObject(NULL_BRUSH)));
    EXPECT_EQ(::GetClassLongPtr(h, GCLP_HICON), reinterpret_cast<intptr_t>(::LoadIcon(nullptr, IDI_APPLICATION)));
    // The base itself has no alpha of its own, and it is not shown yet.
    EXPECT_TRUE(window.IsLayeringAvailable());
    EXPECT_TRUE(window.propLayeringAvailable.Get());
    EXPECT_EQ(window.propAlpha.Get(), 255);
    EXPECT_EQ(window.propColorKey.Get(), 0u);
    EXPECT_FALSE(Shows(h));
}

TEST_F(Layered, TheLibraryIsLoadedWithTheFirstWindowAndFreedWithTheLast) {
    // Fatal, because a holder left over from elsewhere would already keep the library loaded and
    // every difference below would be off.
    ASSERT_EQ(CQZ_LayeredWindow::LibraryHolders(), 0) << "a layered window outlived its test";
    // Load and reference counts may already be above zero, so the checks compare differences:
    // three windows of three kinds must add one load and one reference.
    const int loads = plat::BuiltInModuleLoads(kUser32);
    const int references = plat::BuiltInModuleReferences(kUser32);
    // Held by pointer so that the test chooses the order of destruction; the windows go in
    // creation order, and the last one made is the one that frees the library.
    auto first = std::make_unique<CQZ_ConstantAlphaWindow>(&owner);
    auto second = std::make_unique<CQZ_PerPixelAlphaWindow>(&owner);
    auto third = std::make_unique<CQZ_DecorationWindow>(&owner);
    EXPECT_EQ(plat::BuiltInModuleLoads(kUser32) - loads, 1);
    EXPECT_EQ(plat::BuiltInModuleReferences(kUser32) - references, 1);
    EXPECT_EQ(CQZ_LayeredWindow::LibraryHolders(), 3);

    first.reset();
    second.reset();
    EXPECT_EQ(plat::BuiltInModuleReferences(kUser32) - references, 1);
    third.reset();
    EXPECT_EQ(plat::BuiltInModuleReferences(kUser32), references);
    EXPECT_EQ(CQZ_LayeredWindow::LibraryHolders(), 0);

    // A new window after the last one loads it again.
    CQZ_ConstantAlphaWindow again(&owner);
    EXPECT_EQ(plat::BuiltInModuleLoads(kUser32) - loads, 2);
    // A successful call shows that the functions were bound again after the reload, not just that
    // the module was counted.
    EXPECT_TRUE(again.SetAlphaAndColorKey(128, 0));
}

TEST_F(Layered, AConstantAlphaWindowShowsAtItsFirstAlphaAndItsKeyOnlyWithTheNextAlpha) {
    CQZ_ConstantAlphaWindow window(&owner);
    HalfBlack painter;
    window.AddListener(&painter);
    window.SetPosition(20, 20);
    window.SetSize(4, 2);
    EXPECT_FALSE(Shows(window.m_hWnd));

    // The key alone changes nothing on screen.
    window.SetColorKey(RGB(255, 0, 0));
    EXPECT_EQ(window.GetColorKey(), RGB(255, 0, 0));
    EXPECT_FALSE(Shows(window.m_hWnd));
    BYTE alpha = 0;
    // The system has no attributes to report until they have been set once, so this failure proves
    // that storing the key did not reach the window.
    EXPECT_FALSE(::GetLayeredWindowAttributes(window.m_hWnd, nullptr, &alpha, nullptr));

    // With the default key, black lets the window below through; red shows at the alpha.
    window.SetColorKey(0);
    window.propAlpha.Set(128);
    EXPECT_EQ(window.GetAlpha(), 128);
    // Starts at a value other than the expected 0, so that the check below cannot pass on an
    // output that was never written.
    COLORREF key = 1;
    DWORD flags = 0;
    ASSERT_TRUE(::GetLayeredWindowAttributes(window.m_hWnd, &key, &alpha, &flags));
    EXPECT_EQ(key, 0u);
    EXPECT_EQ(alpha, 128);
    EXPECT_EQ(flags, static_cast<DWORD>(LWA_COLORKEY | LWA_ALPHA));
    ::RedrawWindow(window.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_GT(painter.paints, 0);
    std::vector<uint32_t> picture = Picture(window.m_hWnd);
    // 4 by 2 pixels. Both rows look alike, so indexes 0 and 3 are the left and right ends of a row
    // whichever row comes first.
    ASSERT_EQ(picture.size(), 8u);
    EXPECT_EQ(picture[0] >> 24, 0u) << "black is the key";
    EXPECT_EQ(picture[3] >> 24, 128u);
    // Premultiplied means colour times alpha over 255: 255 * 128 / 255 = 128.
    EXPECT_EQ((picture[3] >> 16) & 0xFF, 128u) << "red at half alpha, premultiplied";

    // A stored key shows with the next alpha; the alpha keeps its low byte.
    window.SetColorKey(RGB(255, 0, 0));
    // 0x1FF keeps 0xFF, that is 255. With red as the key the halves swap roles: red disappears and
    // black becomes solid.
    EXPECT_TRUE(window.SetAlphaAndColorKey(0x1FF, RGB(255, 0, 0)));
    EXPECT_EQ(window.GetAlpha(), 255);
    picture = Picture(window.m_hWnd);
    EXPECT_EQ(picture[0], 0xFF000000u) << "black is opaque now";
    EXPECT_EQ(picture[3] >> 24, 0u);
    // The painter is declared after the window and so dies first; it is detached while both still
    // exist.
    window.RemoveListener(&painter);
}

TEST_F(Layered, APerPixelPictureCutsOutExactlyTheKeyWhenAskedAndStaysHiddenUntilItsFirstUpdate) {
    struct Case {
        const char* what;
        COLORREF key;
        bool askForKey;
    } cases[] = {
        {"the default key is black", 0, true},
        {"the library's magenta", CQZ_PerPixelAlphaWindow::kTransparentKey, true},
        {"asked for no key: nothing is cut out", CQZ_PerPixelAlphaWindow::kTransparentKey, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQZ_PerPixelAlphaWindow window(&owner);
        ASSERT_NE(window.m_hWnd, nullptr);
        EXPECT_TRUE(window.IsLayered());
        EXPECT_FALSE(Shows(window.m_hWnd));
        std::vector<std::string> calls;
        // Both fill the same pixels, but only the first may ask for the key. That the key is still
        // used afterwards shows that one request among several listeners is enough.
        KeyPainter a, b;
        a.name = "a";
        b.name = "b";
        a.calls = b.calls = &calls;
        a.key = b.key = c.key;
        a.askForKey = c.askForKey;
        b.askForKey = false;
        window.AddListener(&a);
        window.AddListener(&b);
        // Skipped for black, so that the first case tests the window's own default and not a key
        // that was set.
        if (c.key != 0) window.SetColorKey(c.key);
        window.SetAlpha(255);
        ASSERT_TRUE(window.Place(30, 40, 3, 2));
        // All listeners paint before any of them is told that painting is done, so a done call
        // comes after the whole picture is drawn, not after one's own part.
        EXPECT_EQ(calls, (std::vector<std::string>{"paint a", "paint b", "done a", "done b"}));
        EXPECT_EQ(window.UsedColorKey(), c.askForKey);
        ASSERT_TRUE(Shows(window.m_hWnd));
        if (c.askForKey) {
            EXPECT_EQ(window.AlphaAt(0, 1), 0);
            EXPECT_EQ(window.PixelAt(0, 1), RGB(0, 0, 0)) << "a clear pixel, premultiplied";
            EXPECT_EQ(window.AlphaAt(2, 1), 255);
            EXPECT_EQ(window.PixelAt(2, 0), RGB(0, 200, 0));
            const std::vector<uint32_t> picture = Picture(window.m_hWnd);
            ASSERT_EQ(picture.size(), 6u);
            EXPECT_EQ(picture[0] >> 24, 0u) << "the key";
            // 200 is 0xC8, and at alpha 255 premultiplying leaves the colour unchanged.
            EXPECT_EQ(picture[2], 0xFF00C800u) << "green, opaque";
        } else {
            // Without a request the key set on the window has no effect: column 0 keeps the colour
            // it was painted with.
            EXPECT_EQ(window.PixelAt(0, 1), c.key) << "the painter's own pixels";
        }
        window.RemoveListener(&a);
        window.RemoveListener(&b);
    }
}

TEST_F(Layered, APerPixelWindowsStoredAlphaBlendsTheWholePicture) {
    CQZ_PerPixelAlphaWindow window(&owner);
    std::vector<std::string> calls;
    KeyPainter painter;
    painter.calls = &calls;
    window.AddListener(&painter);
    window.propAlpha.Set(0x180);  // the low byte
    EXPECT_EQ(window.GetAlpha(), 0x80);
    // Two pixels: the first is the painter's black key column, the second green. The stored alpha
    // scales the opaque one to 0x80, while the cut-out one stays at 0.
    window.Place(0, 0, 2, 1);
    const std::vector<uint32_t> picture = Picture(window.m_hWnd);
    ASSERT_EQ(picture.size(), 2u);
    EXPECT_EQ(picture[0] >> 24, 0u);
    EXPECT_EQ(picture[1] >> 24, 0x80u);
    // Setting the alpha before the window was placed cost no paint of its own; the one paint
    // belongs to Place.
    EXPECT_EQ(window.Paints(), 1);
    window.RemoveListener(&painter);
}

// The test switch: missing layering functions leave every kind unlayered.
TEST_F(Layered, WithoutTheLayeringFunctionsWindowsStayUnlayeredAndPerPixelOnesAreNeverShown) {
    // The whole library missing: the window holds nothing.
    plat::SetBuiltInAbsent(kUser32, "", true);
    {
        // Lives in its own scope so that it is destroyed while the library is still missing, which
        // also exercises destruction of a window that holds nothing.
        CQZ_ConstantAlphaWindow orphan(&owner);
        ASSERT_NE(orphan.m_hWnd, nullptr);
        EXPECT_FALSE(orphan.IsLayeringAvailable());
        EXPECT_EQ(CQZ_LayeredWindow::LibraryHolders(), 0);
        EXPECT_FALSE(orphan.SetAlphaAndColorKey(100, 0));
    }
    plat::SetBuiltInAbsent(kUser32, "", false);

    plat::SetBuiltInAbsent(kUser32, "SetLayeredWindowAttributes", true);
    plat::SetBuiltInAbsent(kUser32, "UpdateLayeredWindow", true);
    CQZ_ConstantAlphaWindow constant(&owner);
    ASSERT_NE(constant.m_hWnd, nullptr);
    EXPECT_FALSE(constant.IsLayeringAvailable());
    EXPECT_FALSE(constant.propLayeringAvailable.Get());
    EXPECT_FALSE(constant.SetAlphaAndColorKey(100, 0));
    // The setter has no result to check, so the refusal shows in the getter, which still answers
    // the default 255.
    constant.SetAlpha(100);
    EXPECT_EQ(constant.GetAlpha(), 255) << "nothing stored";
    EXPECT_FALSE(Shows(constant.m_hWnd));

    CQZ_DecorationWindow decoration(&owner);
    EXPECT_EQ(::GetWindowLongPtr(decoration.m_hWnd, GWL_EXSTYLE) & WS_EX_TRANSPARENT, 0);

    CQZ_PerPixelAlphaWindow perPixel(&owner);
    std::vector<std::string> calls;
    KeyPainter painter;
    painter.calls = &calls;
    perPixel.AddListener(&painter);
    EXPECT_FALSE(perPixel.IsLayered());
    perPixel.Place(5, 5, 4, 4);
    perPixel.Show(true);
    EXPECT_FALSE(Shows(perPixel.m_hWnd));
    // The point lies inside the 4 by 4 square at (5, 5) but outside the owner, which begins at
    // (10, 10). Any window found here would be the per-pixel one, despite the call to Show.
    EXPECT_EQ(::WindowFromPoint(POINT{6, 6}), nullptr);
    perPixel.RemoveListener(&painter);

    // Only the alpha setter's function gone: per-pixel pictures still show,
    // a constant alpha does not.
    plat::SetBuiltInAbsent(kUser32, "UpdateLayeredWindow", false);
    CQZ_PerPixelAlphaWindow without(&owner);
    EXPECT_FALSE(without.IsLayered()) << "layering needs SetLayeredWindowAttributes";

}

TEST_F(Layered, AFailedCreationLeavesAnObjectUsableWithoutLayering) {
    CWnd gone;
    gone.m_hWnd = reinterpret_cast<HWND>(uintptr_t{0x7777});  // names no window
    const int holders = CQZ_LayeredWindow::LibraryHolders();
    {
        CQZ_DecorationWindow window(&gone);
        EXPECT_EQ(window.m_hWnd, nullptr);
        EXPECT_FALSE(window.IsLayeringAvailable());
        EXPECT_EQ(CQZ_LayeredWindow::LibraryHolders(), holders);
        EXPECT_FALSE(window.SetAlphaAndColorKey(10, 0));
        window.SetPosition(5, 6);
        window.SetSize(7, 8);
        window.SetColor(1, 2, 3, 4);
        // Position and size come from the window, so without one the setters leave no trace and
        // zero is read. The colour is kept in the object and survives.
        EXPECT_EQ(window.GetPosition(), (CQZPoint<int>{0, 0}));
        EXPECT_EQ(window.GetSize(), (CQZSize<int>{0, 0}));
        EXPECT_EQ(window.GetColor(), (RGBAColor<short>{1, 2, 3, 4}));
        CQZ_PerPixelAlphaWindow perPixel(&gone);
        EXPECT_FALSE(perPixel.Place(1, 1, 2, 2));
        EXPECT_FALSE(CopyWindowRegion(&window, &owner));
    }
    // Cleared before the CWnd is destroyed, so that its destructor does not try to destroy a
    // handle that was made up.
    gone.m_hWnd = nullptr;
}

TEST_F(Layered, PositionAndSizeReportWhatWasApplied) {
    CQZ_ConstantAlphaWindow window(&owner);
    window.propPosition.Set({120, 70});
    // A negative height is applied as 0, and the getter reports that 0 and not the -4 asked for.
    window.propSize.Set({30, -4});
    EXPECT_EQ(window.GetPosition(), (CQZPoint<int>{120, 70}));
    EXPECT_EQ(window.GetSize(), (CQZSize<int>{30, 0}));
    RECT r{};
    window.GetWindowRect(&r);
    EXPECT_EQ(r.left, 120);
    EXPECT_EQ(r.top, 70);
    EXPECT_EQ(r.right - r.left, 30);
    EXPECT_EQ(r.bottom - r.top, 0);
    // Moving keeps the size and sizing keeps the place.
    window.SetSize(40, 10);
    window.SetPosition(-5, 3);
    window.GetWindowRect(&r);
    EXPECT_EQ(r.left, -5);
    EXPECT_EQ(r.right - r.left, 40);
    EXPECT_EQ(window.GetSize(), (CQZSize<int>{40, 10}));
    // Moved by someone else, the properties report where the window went.
    ::SetWindowPos(window.m_hWnd, nullptr, 300, 200, 12, 13, SWP_NOZORDER | SWP_NOACTIVATE);
    // The move bypassed the object's setters, so these values can only be right if they are read
    // from the window and not from a remembered copy.
    EXPECT_EQ(window.propPosition.Get(), (CQZPoint<int>{300, 200}));
    EXPECT_EQ(window.propSize.Get(), (CQZSize<int>{12, 13}));
}

// A popup sliding to the right through its position property on the
// animation timer starts where it stands, not at the screen's corner.
TEST_F(Layered, ASlidingPopupStartsWhereItIs) {
    // Drops any helper an earlier test left behind, so that the one used here is created after the
    // clock has become virtual.
    qzlibs::animation::AnimationHelper::ReleaseInstance();
    plat::clock::UseVirtual(true);
    {
        CQZ_ConstantAlphaWindow popup(&owner);
        popup.SetSize(50, 20);
        popup.SetPosition(200, 60);
        qzlibs::animation::AnimationHelper::GetInstance();
        {
            // Only the target is given; the start has to come from the property's current value.
            // The local animation ends with this scope, and the slide must run on from what was
            // registered.
            qzlibs::animation::Animation<CQZPoint<int>, CQZ_LayeredWindow> slide(&popup.propPosition);
            slide.To.Set({290, 60});
            slide.Duration.Set(90);
            slide.Name.Set("slide");
            slide.RegisterDefault(true);
        }
        std::vector<int> xs;
        for (int tick = 0; tick < 6; ++tick) {
            plat::clock::Advance(30);
            MSG msg{};
            // The limit keeps a timer that posts again and again from trapping the loop; each step
            // handles at most 1000 messages.
            for (int n = 0; n < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) ::DispatchMessage(&msg);
            xs.push_back(popup.GetPosition().x);
        }
        ASSERT_FALSE(xs.empty());
        // Begins at the popup's own x, so a slide that started from 0 would fail at its first step
        // backwards.
        int previous = 200;
        for (int x : xs) {
            EXPECT_GE(x, previous);
            previous = x;
        }
        EXPECT_EQ(xs.back(), 290);
        EXPECT_EQ(popup.GetPosition().y, 60);
        RECT r{};
        popup.GetWindowRect(&r);
        EXPECT_EQ(r.left, 290);
        EXPECT_EQ(r.right - r.left, 50);
    }
    // Undone in reverse order: the helper goes while the clock is still virtual, and only then
    // does real time return.
    qzlibs::animation::AnimationHelper::ReleaseInstance();
    plat::clock::UseVirtual(false);
}

TEST_F(Layered, ARegionIsCopiedOnlyFromAWindowThatHasOne) {
    CQZ_DecorationWindow surface(&owner);
    EXPECT_FALSE(CopyWindowRegion(&surface, &owner));
    EXPECT_FALSE(CopyWindowRegion(&surface, nullptr));
    ::SetWindowRgn(owner.m_hWnd, ::CreateRectRgn(0, 0, 20, 10), FALSE);
    // The owner has a region by now, so the refusal comes from the missing target alone.
    EXPECT_FALSE(CopyWindowRegion(nullptr, &owner));
    ASSERT_TRUE(CopyWindowRegion(&surface, &owner));
    // GetWindowRgn fills an existing region, hence the empty one. The test owns and deletes it,
    // unlike the region given to SetWindowRgn, which belongs to the system from then on.
    HRGN copy = ::CreateRectRgn(0, 0, 0, 0);
    EXPECT_NE(::GetWindowRgn(surface.m_hWnd, copy), ERROR);
    RECT box{};
    ::GetRgnBox(copy, &box);
    EXPECT_EQ(box.right, 20);
    EXPECT_EQ(box.bottom, 10);
    ::DeleteObject(copy);
}

}  // namespace layered_windows_test
