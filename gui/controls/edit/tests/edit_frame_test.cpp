// The skinned edit's looks on head-less windows, read back from the window's
// own pixels: the frame picture in the non-client area, the owner-drawn
// border with its corner marks, the level bar, the colours and the picture
// brush of the client area, and the skinned scroll bars beside the edit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/video/bitmaps/qz_dib.h"
#include "gui/controls/edit/edit_control.h"
#include "gui/designs/static_design.h"
#include "gui/designs/uni_button_design.h"
#include "gui/designs/value_control_designs.h"
#include "gui/valuecontrols/fader.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/input.h"
#include "platform/desktop/painting.h"
#include "platform/gdi/gdi.h"

namespace edit_frame_test {

// Three distinct colours, one for each region of the frame picture, so a single pixel read back
// tells which region was drawn there.
constexpr COLORREF kCorner = RGB(0, 200, 0);
constexpr COLORREF kEdge = RGB(200, 0, 0);
constexpr COLORREF kCentre = RGB(0, 0, 200);
constexpr UINT kEditId = 7;

// A 10 x 10 frame picture: 2-pixel corners, edges and a centre of three colours.
CQZ_DIB FramePicture() {
    CQZ_DIB dib;
    dib.CreateFromParams(10, 10, 32, 0);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            const bool edgeX = x < 2 || x >= 8;
            const bool edgeY = y < 2 || y >= 8;
            const COLORREF c = edgeX && edgeY ? kCorner : (edgeX || edgeY) ? kEdge : kCentre;
            // Picture row 0 lies last in memory. The pattern is the same top to bottom, so the
            // flip does not show in the result.
            uint8_t* p = dib.GetBits() + (9 - y) * dib.GetStride() + x * 4;  // bottom-up rows
            // COLORREF keeps red in its low byte, while the bitmap stores blue first, so kEdge
            // becomes the bytes 0, 0, 200, 255.
            p[0] = static_cast<uint8_t>(c >> 16);
            p[1] = static_cast<uint8_t>(c >> 8);
            p[2] = static_cast<uint8_t>(c);
            p[3] = 255;
        }
    }
    return dib;
}

// What the frame picture drawn with 2-pixel borders looks like at (x, y) of a w x h window.
COLORREF FrameAt(int x, int y, int w, int h) {
    // The edges are measured from the window's size, not the picture's: corners stay 2 pixels
    // while the rest stretches. At w = 40, columns 0, 1, 38 and 39 count as edge. Stretching
    // cannot shift the colours, as each region is uniform.
    const bool edgeX = x < 2 || x >= w - 2;
    const bool edgeY = y < 2 || y >= h - 2;
    return edgeX && edgeY ? kCorner : (edgeX || edgeY) ? kEdge : kCentre;
}

// The digits read blue, green, red, so kEdge gives "0000C8". The mask drops the top byte and keeps
// the text at six digits, a width that Expected() relies on when it cuts rows apart.
std::string Hex(COLORREF c) {
    char text[16];
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(c & 0xFFFFFF));
    return text;
}

// Gives each test a visible 300 x 200 parent and helpers to build a design, create and paint an
// edit from it, and read the pixels back. Tests adjust the design from Design() before handing it
// to Make(), and call Paint() again after any later change they want to see.
class EditFrame : public ::testing::Test {
protected:
    CWnd parent;
    // Designs carry this picture's address, so it has to exist before Design() is called and stay
    // alive while Create reads the design.
    CQZ_DIB picture = FramePicture();
    std::unique_ptr<CQZ_Edit> edit;

    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        plat::desktop::ResetInput();
        // A fatal failure here keeps the test body from running, so no test works on a missing
        // parent.
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    }
    void TearDown() override {
        // The edit goes before its parent: destroying a parent window also destroys its child
        // windows, and the edit object would be left with a dead handle.
        edit.reset();
        parent.DestroyWindow();
        plat::desktop::ResetInput();
    }
    // A 40 x 20 edit at (10, 10) whose frame options draw the picture with 2-pixel borders.
    QZEditDesign Design(uint32_t flags, uint32_t options = 0) {
        QZEditDesign d;
        d.options = QZE_OPT_CREATE | QZE_OPT_INIT | options;
        d.designer[0] = WS_CHILD | WS_VISIBLE;
        // Left, top, right and bottom, not a size: 50 - 10 = 40 wide and 30 - 10 = 20 high.
        d.designer[1] = 10, d.designer[2] = 10, d.designer[3] = 50, d.designer[4] = 30;
        d.flags = flags;
        // With this flag the border is taken out of the 40 x 20 window instead of growing it;
        // tests of the growing case clear it.
        d.extendedFlags = QZE_XFLG_NOBORDERRESIZE;
        // Always filled in, but the edit takes the picture from the design only when the caller
        // adds QZE_OPT_BACKGROUND.
        d.background = &picture;
        d.frame.borders = RECT{2, 2, 2, 2};
        d.frame.centerMode = QZDIB_IMG_STRETCH;
        return d;
    }
    // Callers may pass a temporary design, which is gone after the call, so the edit can read it
    // only during Create.
    void Make(const QZEditDesign& d) {
        edit = std::make_unique<CQZ_Edit>();
        ASSERT_EQ(edit->Create(&parent, kEditId, &d), 1);
        Paint();
    }
    // RDW_FRAME includes the non-client area, and RDW_UPDATENOW paints before the call returns, so
    // pixels can be read straight afterwards.
    void Paint() {
        ::RedrawWindow(edit->m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    // Size of the whole window with its non-client area, in the same units as the window DC
    // coordinates used by Pixels() and WindowPixel().
    SIZE WindowSize() const {
        RECT r{};
        ::GetWindowRect(edit->m_hWnd, &r);
        return SIZE{r.right - r.left, r.bottom - r.top};
    }
    // The window's pixels, row by row, as hex colours.
    std::vector<std::string> Pixels(int x0, int y0, int x1, int y1) const {
        // Coordinates count from the window's own top left corner, and x1 and y1 are exclusive.
        std::vector<std::string> rows;
        HDC dc = ::GetWindowDC(edit->m_hWnd);
        for (int y = y0; y < y1; ++y) {
            std::string row;
            // Each pixel takes seven characters, six digits and a space, with no space after the
            // last. Pixel n of a row therefore starts at character 7 * n.
            for (int x = x0; x < x1; ++x) row += (x > x0 ? " " : "") + Hex(::GetPixel(dc, x, y));
            rows.push_back(row);
        }
        ::ReleaseDC(edit->m_hWnd, dc);
        return rows;
    }
    // Counts from the window's corner, so it reaches the border and the level strip.
    COLORREF WindowPixel(int x, int y) const {
        HDC dc = ::GetWindowDC(edit->m_hWnd);
        const COLORREF c = ::GetPixel(dc, x, y);
        ::ReleaseDC(edit->m_hWnd, dc);
        return c & 0xFFFFFF;
    }
    // Counts from the client area's corner: with a 3-pixel margin, client (0, 0) is window (3, 3).
    COLORREF ClientPixel(int x, int y) const {
        HDC dc = ::GetDC(edit->m_hWnd);
        const COLORREF c = ::GetPixel(dc, x, y);
        ::ReleaseDC(edit->m_hWnd, dc);
        return c & 0xFFFFFF;
    }
    // The expected pixels: the frame in the ring outside `margins`, `inside` within.
    std::vector<std::string> Expected(SIZE size, const RECT& margins, const std::vector<std::string>& inside) const {
        std::vector<std::string> rows;
        for (int y = 0; y < size.cy; ++y) {
            std::string row;
            for (int x = 0; x < size.cx; ++x) {
                const bool inner = x >= margins.left && x < size.cx - margins.right && y >= margins.top &&
                                   y < size.cy - margins.bottom;
                // `inside` starts at the client's corner, so the margins come off first. With a
                // left margin of 3, x = 5 reads six characters from position (5 - 3) * 7 = 14.
                const std::string px = inner ? inside[static_cast<size_t>(y - margins.top)].substr(
                                                   static_cast<size_t>(x - margins.left) * 7, 6)
                                             : Hex(FrameAt(x, y, size.cx, size.cy));
                row += (x > 0 ? " " : "") + px;
            }
            rows.push_back(row);
        }
        return rows;
    }
};

TEST_F(EditFrame, OwnerDrawnBorderShowsTheFramePictureAroundTheClientArea) {
    Make(Design(QZE_BORDER_OWNERDRAWN, QZE_OPT_BACKGROUND));
    const SIZE size = WindowSize();
    ASSERT_EQ(size.cx, 40);  // fitted inside the window (QZE_XFLG_NOBORDERRESIZE)
    // No border is set in the design, so this is the default of 3 pixels, one more than the
    // picture's 2-pixel borders.
    const RECT m = edit->GetNonClientMargins();
    EXPECT_EQ(m.left, 3);
    EXPECT_EQ(m.bottom, 3);
    // The client keeps what the edit painted there: read it and splice it into the golden frame.
    const std::vector<std::string> inside = Pixels(m.left, m.top, size.cx - m.right, size.cy - m.bottom);
    // The client pixels are compared with themselves, so only the ring outside the margins is
    // really checked here.
    EXPECT_EQ(Pixels(0, 0, size.cx, size.cy), Expected(size, m, inside));
    // Only the 2-pixel edges of the picture reach the window's outer ring; the
    // third ring of the border shows the picture's centre.
    EXPECT_EQ(WindowPixel(2, 10), kCentre);
}

TEST_F(EditFrame, CornerMarksAreDrawnOnlyWhenSetFromOutside) {
    QZEditDesign d = Design(QZE_BORDER_OWNERDRAWN, QZE_OPT_BACKGROUND | QZE_OPT_ACTIVEBORDER);
    d.border = RECT{3, 3, 3, 3};
    // Index 0 is the length of the horizontal arm, index 1 that of the vertical one.
    d.activeBorderArms[0] = 6;
    d.activeBorderArms[1] = 4;
    d.activeBorderThickness = 1;
    d.activeBorderColor = RGB(255, 255, 0);
    Make(d);
    const SIZE size = WindowSize();
    // The option and the arm sizes alone draw nothing; the marks wait for SetActiveFrame(true).
    EXPECT_EQ(WindowPixel(5, 0), kEdge);  // no marks yet
    edit->SetActiveFrame(true);
    // Repainted here, so the test does not depend on SetActiveFrame drawing by itself.
    Paint();
    const COLORREF mark = RGB(255, 255, 0);
    // Each corner: a horizontal arm of 6 and a vertical arm of 4, one pixel thick.
    for (const POINT p : {POINT{0, 0}, POINT{5, 0}, POINT{0, 3}, POINT{size.cx - 6, 0}, POINT{size.cx - 1, 3},
                          POINT{0, size.cy - 1}, POINT{5, size.cy - 1}, POINT{size.cx - 1, size.cy - 4}})
        EXPECT_EQ(WindowPixel(p.x, p.y), mark) << p.x << "," << p.y;
    // One pixel past each arm the frame shows again: the arms cover x = 0 to 5 and y = 0 to 3. The
    // pixel at (1, 1) proves the thickness of 1.
    EXPECT_EQ(WindowPixel(6, 0), kEdge);
    EXPECT_EQ(WindowPixel(0, 4), kEdge);
    EXPECT_EQ(WindowPixel(1, 1), kCorner);
}

TEST_F(EditFrame, LevelBarFillsItsShareOfTheStrip) {
    struct Case {
        const char* name;
        float minimum, maximum;
        const char* text;
        // With range 0 and value -1 the window text decides, placed between minimum and maximum.
        // The last case overrides it: 2 / 8 of 34 is 8.5, cut to 8, where its text "9" would have
        // given 30.
        float range, value;  // the explicit level
        // Expected pixels, cut down to a whole number and held between 0 and 34: 1 / 3 of 34 is
        // 11.33, so 11. An empty range or text that is no number fills nothing.
        int filled;
    };
    // The strip is 40 - 3 - 3 = 34 wide.
    const Case cases[] = {
        {"half", 0.0f, 10.0f, "5", 0.0f, -1.0f, 17},
        {"truncated", 0.0f, 3.0f, "1", 0.0f, -1.0f, 11},
        {"above the maximum", 0.0f, 10.0f, "20", 0.0f, -1.0f, 34},
        {"below the minimum", 0.0f, 10.0f, "-3", 0.0f, -1.0f, 0},
        {"no range", 4.0f, 4.0f, "4", 0.0f, -1.0f, 0},
        {"not a number", 0.0f, 10.0f, "abc", 0.0f, -1.0f, 0},
        {"explicit quarter", 0.0f, 10.0f, "9", 8.0f, 2.0f, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QZEditDesign d = Design(QZE_BORDER_OWNERDRAWN | QZE_LEVELDISPLAY, QZE_OPT_NONCLIENTEDGE | QZE_OPT_LEVELDISPLAY);
        // The 7 rows hold the bar's offset of 5 plus its height of 2. With the default 3-pixel
        // border they make the bottom margin of 10 asserted below.
        d.nonClientEdge = RECT{0, 0, 0, 7};  // room below the text for the strip
        d.levelDisplayColor = RGB(255, 0, 255);
        d.levelBackgroundColor = RGB(255, 255, 255);
        d.levelOffset = 5;
        d.levelBarHeight = 2;
        d.minimum = c.minimum;
        d.maximum = c.maximum;
        Make(d);
        // The level and the text are both set after creation, so the repaint that follows has to
        // pick up the new values.
        edit->SetExplicitLevel(c.range, c.value);
        ::SetWindowText(edit->m_hWnd, c.text);
        Paint();
        const SIZE size = WindowSize();
        const RECT m = edit->GetNonClientMargins();
        ASSERT_EQ(m.bottom, 10);
        // First row below the client area. The strip starts here: rows 0 to 4 are background, rows
        // 5 and 6 hold the bar.
        const int top = size.cy - m.bottom;
        std::string background, bar;
        for (int x = m.left; x < size.cx - m.right; ++x) {
            const bool in = x - m.left < c.filled;
            // The first row and the last one above the bar must stay background over the full
            // width, whatever the level.
            EXPECT_EQ(WindowPixel(x, top), RGB(255, 255, 255)) << x;
            EXPECT_EQ(WindowPixel(x, top + 4), RGB(255, 255, 255)) << x;
            EXPECT_EQ(WindowPixel(x, top + 5), in ? RGB(255, 0, 255) : RGB(255, 255, 255)) << x;
            EXPECT_EQ(WindowPixel(x, top + 6), in ? RGB(255, 0, 255) : RGB(255, 255, 255)) << x;
        }
        // The computed width must agree with the pixels just counted.
        EXPECT_EQ(edit->LevelBarWidth(34), c.filled);
        edit.reset();
    }
}

TEST_F(EditFrame, CustomColoursPaintTheClientWithTheirBrush) {
    QZEditDesign d = Design(0, QZE_OPT_CUSTOMCOLORS);
    d.backgroundColor = RGB(10, 20, 30);
    d.textColor = RGB(250, 0, 0);
    d.dialogColor = RGB(1, 2, 3);
    Make(d);
    // Near the far corner of the 40 x 20 client and away from text, so the brush alone decides the
    // colour. It must be the background colour, not the dialog colour.
    EXPECT_EQ(ClientPixel(38, 17), RGB(10, 20, 30));
    // Without a picture or a border there is no frame to draw: default processing.
    EXPECT_EQ(edit->GetNonClientMargins().left, 0);
}

TEST_F(EditFrame, LikeStaticEditShowsStaticColoursAndNoFrameUntilFocused) {
    QZEditDesign d = Design(QZE_LIKE_STATIC, QZE_OPT_CUSTOMCOLORS | QZE_OPT_BACKGROUND | QZE_OPT_NONCLIENTEDGE);
    d.backgroundColor = RGB(10, 20, 30);
    d.textColor = RGB(250, 0, 0);
    d.dialogColor = RGB(1, 2, 3);
    // Leaves a 2-pixel non-client ring, where the frame picture can appear once the edit has the
    // focus.
    d.nonClientEdge = RECT{2, 2, 2, 2};
    Make(d);
    ::SetFocus(parent.m_hWnd);
    Paint();
    // With the focus on the parent the edit counts as a static: no frame flag, and the dialog
    // colour in the client.
    EXPECT_EQ(edit->GetRuntimeFlags() & QZE_RUNTIME_HAS_EDITFRAME, 0u);
    EXPECT_EQ(ClientPixel(30, 10), RGB(1, 2, 3));
    HDC dc = ::GetWindowDC(edit->m_hWnd);
    const COLORREF before = ::GetPixel(dc, 0, 0);
    ::ReleaseDC(edit->m_hWnd, dc);
    EXPECT_NE(before & 0xFFFFFF, kCorner);  // no frame painted

    ::SetFocus(edit->m_hWnd);
    Paint();
    // Focus alone switches the look: the flag is set, the client takes the background colour and
    // the frame picture fills the ring.
    EXPECT_NE(edit->GetRuntimeFlags() & QZE_RUNTIME_HAS_EDITFRAME, 0u);
    EXPECT_EQ(ClientPixel(30, 10), RGB(10, 20, 30));
    EXPECT_EQ(WindowPixel(0, 0), kCorner);
    EXPECT_EQ(WindowPixel(5, 0), kEdge);
}

TEST_F(EditFrame, PictureBrushShowsTheFramePictureUnderTheClientAndIsRebuiltOncePerResize) {
    QZEditDesign d = Design(QZE_BORDER_OWNERDRAWN, QZE_OPT_BACKGROUND | QZE_OPT_BORDERINDENT);
    // The border is thinner than the picture's 2-pixel edge, so the edge's inner column falls
    // inside the client, where only the brush can draw it.
    d.border = RECT{1, 1, 1, 1};
    Make(d);
    ASSERT_EQ(edit->GetNonClientMargins().left, 1);
    EXPECT_EQ(edit->PictureBrushesMade(), 1);
    // Window column 1 is the picture's edge, column 2 its centre: client columns 0 and 1.
    EXPECT_EQ(ClientPixel(0, 8), kEdge);
    EXPECT_EQ(ClientPixel(1, 8), kCentre);
    // The client is 38 wide, so its last column is window column 38, where the right edge begins.
    EXPECT_EQ(ClientPixel(37, 8), kEdge);
    Paint();
    EXPECT_EQ(edit->PictureBrushesMade(), 1);  // an unchanged size keeps the brush

    ::SetWindowPos(edit->m_hWnd, nullptr, 0, 0, 60, 20, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Paint();
    // The brush is cut for one window size, so the new width needs a second one. At 60 wide the
    // right edge begins at window column 58, which is client column 57.
    EXPECT_EQ(edit->PictureBrushesMade(), 2);
    EXPECT_EQ(ClientPixel(57, 8), kEdge);
    EXPECT_EQ(ClientPixel(56, 8), kCentre);
    EXPECT_EQ(WindowPixel(59, 10), kEdge);
}

TEST_F(EditFrame, BackgroundPictureRefusesWhatItCannotCut) {
    Make(Design(QZE_BORDER_OWNERDRAWN));
    const RECT whole{0, 0, 10, 10};
    const RECT outside{20, 20, 30, 30};
    const RECT inverted{8, 8, 2, 2};
    // A bitmap object without pixels is refused just like a null pointer.
    CQZ_DIB empty;
    EXPECT_EQ(edit->SetBackgroundPicture(1, nullptr, &whole, nullptr), 0);
    EXPECT_EQ(edit->SetBackgroundPicture(1, &empty, &whole, nullptr), 0);
    EXPECT_EQ(edit->SetBackgroundPicture(1, &picture, &outside, nullptr), 0);
    EXPECT_EQ(edit->SetBackgroundPicture(1, &picture, &inverted, nullptr), 0);
    // None of the four refusals may leave a usable picture behind.
    EXPECT_FALSE(edit->GetBackgroundPicture().IsUsable());
    // Apply other than 1 copies the options and takes no picture.
    QZBitmapPlacement options;
    options.borders = RECT{4, 4, 4, 4};
    // Returns 0 although the options were taken: the result reports only whether a picture was
    // set.
    EXPECT_EQ(edit->SetBackgroundPicture(0, &picture, &whole, &options), 0);
    EXPECT_EQ(edit->GetFrameOptions().borders.left, 4);
    EXPECT_FALSE(edit->GetBackgroundPicture().IsUsable());
    // A placement reaching past the picture is clipped to it.
    const RECT past{5, 0, 40, 10};
    EXPECT_EQ(edit->SetBackgroundPicture(1, &picture, &past, nullptr), 1);
    // Columns 5 to 40 are cut to the picture's 10, which leaves 10 - 5 = 5.
    EXPECT_EQ(edit->GetBackgroundPicture().GetWidth(), 5);
}

TEST_F(EditFrame, BitmapSizeTakesThePictureSize) {
    QZEditDesign d = Design(QZE_BITMAPSIZE, QZE_OPT_BACKGROUND);
    // The source rectangle sets the window size: 10 x 6, neither the picture's full 10 x 10 nor
    // the 40 x 20 of the design.
    d.frame.source = RECT{0, 0, 10, 6};
    Make(d);
    const SIZE size = WindowSize();
    EXPECT_EQ(size.cx, 10);
    EXPECT_EQ(size.cy, 6);
}

TEST_F(EditFrame, BorderIndentMovesTheWindowSoTheClientKeepsItsPlace) {
    QZEditDesign d = Design(QZE_BORDER_OWNERDRAWN, QZE_OPT_BORDERINDENT);
    // Without QZE_XFLG_NOBORDERRESIZE the window grows around the client instead of shrinking it.
    d.extendedFlags = 0;
    // Four different widths, so a mixed-up side shows. Around a 40 x 20 client at (10, 10) they
    // make a window of 48 x 32 at (8, 6).
    d.border = RECT{2, 4, 6, 8};
    Make(d);
    RECT client{};
    ::GetClientRect(edit->m_hWnd, &client);
    POINT origin{0, 0};
    ::MapWindowPoints(edit->m_hWnd, parent.m_hWnd, &origin, 1);
    // SetFlags grew the 40 x 20 window by the default 3-pixel border; the new indent then moved the edges.
    EXPECT_EQ(origin.x, 10);
    EXPECT_EQ(origin.y, 10);
    EXPECT_EQ(client.right, 40);
    EXPECT_EQ(client.bottom, 20);
    // In screen coordinates like GetWindowRect, so the differences are the border widths
    // themselves.
    const RECT inner = edit->GetInnerWindowRect();
    RECT window{};
    ::GetWindowRect(edit->m_hWnd, &window);
    EXPECT_EQ(inner.left - window.left, 2);
    EXPECT_EQ(window.bottom - inner.bottom, 8);
}

TEST_F(EditFrame, NonClientEdgeReplacesTheSystemClientEdge) {
    Make(Design(0));
    ::SetWindowLongPtr(edit->m_hWnd, GWL_EXSTYLE, WS_EX_CLIENTEDGE);
    ::SetWindowPos(edit->m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    // Makes sure the style is really there first; otherwise the check that it was removed would
    // prove nothing.
    ASSERT_NE(::GetWindowLongPtr(edit->m_hWnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
    // The setter returns the edge it replaces, here still empty, and takes the system's client
    // edge away.
    const RECT previous = edit->SetNonClientEdge(RECT{1, 1, 1, 4});
    EXPECT_EQ(previous.bottom, 0);
    EXPECT_EQ(::GetWindowLongPtr(edit->m_hWnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
    const RECT m = edit->GetNonClientMargins();
    EXPECT_EQ(m.left, 1);
    EXPECT_EQ(m.bottom, 4);
    // Hands back the edge from the first call; a zero edge then removes the margins again.
    EXPECT_EQ(edit->SetNonClientEdge(RECT{0, 0, 0, 0}).bottom, 4);
    EXPECT_EQ(edit->GetNonClientMargins().bottom, 0);
}

// --- skinned scroll bars ---

class EditScrollBars : public EditFrame {
protected:
    // The bar template stores the addresses of these three, so they are members that outlive its
    // use in a test.
    QZUniButtonDesign buttonTemplate;
    QZFaderDesign faderTemplate;
    QZStaticDesign staticTemplate;

    // A vertical bar of arrow buttons, a fader and end statics.
    QZScrollBarDesign BarTemplate() {
        faderTemplate.options = QZF_OPT_INIT;
        QZScrollBarDesign b;
        b.options = QZSB_OPT_INIT | QZSB_OPT_CREATEQZCONTROLS | QZSB_OPT_BUTTONLESS | QZSB_OPT_BUTTONMORE |
                    QZSB_OPT_FADERSCROLL | QZSB_OPT_STATICS;
        b.flags = QZSB_FLAG_USEQZCONTROLS | QZSB_FLAG_VERTICAL;
        for (int i = 0; i < 5; ++i) {
            QZChildControlSpec& e = b.parts[i];
            e.style = WS_CHILD | WS_VISIBLE;
            e.rect = i == 2 ? RECT{0, 0, 1, 1} : RECT{0, 0, 12, 12};
            // The pointer carries no type, so slot and design must match: 0 and 1 are buttons, 2
            // is the fader, 3 and 4 are the end statics.
            e.design = i < 2 ? static_cast<const void*>(&buttonTemplate)
                       : i == 2 ? static_cast<const void*>(&faderTemplate)
                                : static_cast<const void*>(&staticTemplate);
        }
        return b;
    }
};

TEST_F(EditScrollBars, CreatedAlongTheEditTheyTakeTheirRoomAndMirrorTheScrollState) {
    // The edit's design points at this template, so it must stay alive through Make().
    const QZScrollBarDesign bar = BarTemplate();
    QZEditDesign d = Design(0, QZE_OPT_QZSCROLLBARV | QZE_OPT_CREATEQZSCROLLBARS | QZE_OPT_HIDESCROLLBARS);
    d.designer[0] = WS_CHILD | WS_VISIBLE | ES_MULTILINE | WS_VSCROLL;
    d.designer[3] = 110, d.designer[4] = 70;  // 100 x 60
    d.extendedFlags = QZE_XFLG_USEQZSCROLLBARV;
    d.scrollBarV.design = &bar;
    d.scrollBarV.style = WS_CHILD | WS_VISIBLE | SBS_VERT;
    d.scrollBarVOffset = RECT{0, 2, 0, 2};
    Make(d);
    CQZ_ScrollBar* v = edit->GetScrollBar(1);
    ASSERT_NE(v, nullptr);
    ASSERT_NE(v->m_hWnd, nullptr);
    EXPECT_EQ(edit->GetScrollBar(0), nullptr);
    EXPECT_EQ(v->GetOwnerWindow(), edit->m_hWnd);
    // The bar is a sibling of the edit, not its child: both sit in the parent, and the link to the
    // edit is the owner window.
    EXPECT_EQ(::GetParent(v->m_hWnd), parent.m_hWnd);
    EXPECT_NE(::GetDlgCtrlID(v->m_hWnd), static_cast<int>(kEditId));
    EXPECT_NE(v->GetFader(), nullptr);  // the real skinned parts
    RECT client{};
    ::GetClientRect(edit->m_hWnd, &client);
    RECT barRect{};
    v->GetBoundingRect(&barRect);
    const int thick = barRect.right - barRect.left;
    ASSERT_GT(thick, 0);
    // The window's own bar keeps its strip, hidden by the window region; the skinned one takes its room too.
    EXPECT_EQ(client.right, 100 - ::GetSystemMetrics(SM_CXVSCROLL) - thick);
    // GetWindowRgn copies into an existing region and returns ERROR when the window has none, so
    // any other result shows that the edit is clipped.
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    EXPECT_NE(::GetWindowRgn(edit->m_hWnd, region), ERROR);
    ::DeleteObject(region);

    std::string text;
    // Thirty lines do not fit into a 60-pixel high edit, so there is a range to scroll.
    for (int i = 0; i < 30; ++i) text += "line\r\n";
    ::SetWindowText(edit->m_hWnd, text.c_str());
    SCROLLINFO own{};
    own.cbSize = sizeof own;
    own.fMask = SIF_ALL;
    SCROLLINFO shown{};
    shown.cbSize = sizeof shown;
    shown.fMask = SIF_ALL;
    ASSERT_TRUE(::GetScrollInfo(edit->m_hWnd, SB_VERT, &own));
    // Nothing asks for an update here: the skinned bar must have followed the text change by
    // itself.
    ASSERT_TRUE(v->GetScrollInfo(&shown));
    EXPECT_EQ(shown.nMax, own.nMax);
    EXPECT_EQ(shown.nPage, own.nPage);
    // Equal values alone would also pass if both were zero.
    EXPECT_GT(own.nMax, 0);
}

TEST_F(EditScrollBars, NoBarWithoutTheFlagOrBeforeTheWindow) {
    Make(Design(0));
    // The call is ignored because the edit lacks the flag for a skinned vertical bar.
    edit->CreateScrollBar(1, 90, 0, 0, nullptr);
    EXPECT_EQ(edit->GetScrollBar(1), nullptr);
    CQZ_Edit windowless(nullptr, 0, QZE_XFLG_USEQZSCROLLBARS);
    windowless.CreateScrollBar(0, 91, 0, 0, nullptr);
    EXPECT_EQ(windowless.GetScrollBar(0), nullptr);
    windowless.UpdateScrollBars(3);  // nothing to copy, nothing done

    // Index 0 is the horizontal bar and 1 the vertical one; setting the matching flag later is
    // enough for CreateScrollBar to work.
    edit->SetFlags(0, QZE_XFLG_USEQZSCROLLBARH);
    edit->CreateScrollBar(0, 92, 0, 0, nullptr);
    CQZ_ScrollBar* h = edit->GetScrollBar(0);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(::GetDlgCtrlID(h->m_hWnd), 92);
    edit->DeleteScrollBars(0);
    EXPECT_EQ(edit->GetScrollBar(0), nullptr);
    // The window must be gone too, not just the edit's pointer to it.
    EXPECT_EQ(::GetDlgItem(parent.m_hWnd, 92), nullptr);
}

}  // namespace edit_frame_test
