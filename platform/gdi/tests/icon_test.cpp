/*
 * Checks how icons are made, drawn, copied, loaded and destroyed through the Windows-style calls
 * of gdi.h. The icons come from small bitmaps, from fake resource bytes or from the built-in
 * system set; they are drawn onto a Surface filled with a known colour, and the resulting pixels
 * are compared. The hand-made 2 x 2 icon gives each pixel a different kind of result, so a swapped
 * row, column or mask bit shows up. The resource finder is state that outlasts a call, so tests
 * that depend on it set or clear it first. Icons a test creates are released there, while those
 * from LoadIcon are shared and survive DestroyIcon.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/tests/surface.h"
#include "platform/ui/window_tree.h"

using plat::gdi::testing::Surface;

namespace {

// A 2 x 2 mask, one 16-bit padded row per line: bits left to right.
HBITMAP IconMask(std::initializer_list<int> rows2x) {
    std::vector<uint8_t> bits;
    for (int row : rows2x) {
        // The leftmost pixel is the highest bit of a byte, so the two low bits of a row move to
        // the top: 0b01 becomes 0x40, which sets only the right pixel. The zero byte after it pads
        // the row to the 16 bits that CreateBitmap expects.
        bits.push_back(static_cast<uint8_t>(row << 6));
        bits.push_back(0);
    }
    return CreateBitmap(2, static_cast<int>(rows2x.size()), 1, 1, bits.data());
}

// Needs four values, left to right and top row first; with fewer, CreateBitmap would read past the
// vector. The temporary vector lives until the call has returned, so its data pointer stays valid
// long enough.
HBITMAP IconColour(std::initializer_list<uint32_t> pixels) {
    return CreateBitmap(2, 2, 1, 32, std::vector<uint32_t>(pixels).data());
}

// Top-left opaque red, top-right see-through, bottom-left inverting
// (mask 1, colour white), bottom-right opaque black.
HICON FourKindsIcon() {
    HBITMAP mask = IconMask({0b01, 0b10});
    // The top byte of each value is zero, yet the tests expect full colours: a picture without any
    // alpha is drawn through its mask instead of being blended away.
    HBITMAP colour = IconColour({0xFF0000, 0x000000, 0xFFFFFF, 0x000000});
    ICONINFO info{TRUE, 0, 0, mask, colour};
    HICON icon = CreateIconIndirect(&info);
    // The icon has to hold its own copies, because both bitmaps are gone before the first draw.
    DeleteObject(mask);
    DeleteObject(colour);
    return icon;
}

// A packed 32-bit bottom-up DIB of 2 x 2 pixels, rows given top first.
std::vector<uint8_t> PackedDib(uint32_t key, std::initializer_list<uint32_t> topDownPixels) {
    std::vector<uint32_t> px(topDownPixels);
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = 2;
    // A positive height declares the rows bottom-up, which is why the two copies below swap them.
    h.biHeight = 2;
    h.biPlanes = 1;
    h.biBitCount = 32;
    // 4 bytes of key, 40 of header and 4 pixels of 4 bytes make 60. Rows of 32-bit pixels need no
    // padding.
    std::vector<uint8_t> out(4 + sizeof h + 16);
    std::memcpy(out.data(), &key, 4);
    std::memcpy(out.data() + 4, &h, sizeof h);
    std::memcpy(out.data() + 4 + sizeof h, &px[2], 8);  // bottom row first
    std::memcpy(out.data() + 4 + sizeof h + 8, &px[0], 8);
    return out;
}

}  // namespace

TEST(Icons, DrawsMaskAndColourInEachMode) {
    HICON icon = FourKindsIcon();
    ASSERT_NE(icon, nullptr);
    struct Case {
        UINT flags;
        std::vector<uint32_t> expected;  // over a 0x336699 background
    };
    // DI_NORMAL computes (screen AND mask) XOR colour. At the bottom left the mask keeps 0x336699
    // and white flips it to 0xCC9966; at the top left the mask clears the screen and leaves plain
    // red. DI_MASK shows set bits as white, and DI_IMAGE copies the colours without looking at the
    // mask.
    const Case cases[] = {
        {DI_NORMAL, {0xFF0000, 0x336699, 0x336699 ^ 0xFFFFFF, 0x000000}},
        {DI_MASK, {0x000000, 0xFFFFFF, 0xFFFFFF, 0x000000}},
        {DI_IMAGE, {0xFF0000, 0x000000, 0xFFFFFF, 0x000000}},
    };
    for (const Case& c : cases) {
        // A new surface for each mode, since the result of DI_NORMAL depends on what was there
        // before.
        Surface s(2, 2);
        s.Fill(0x336699);
        EXPECT_TRUE(DrawIconEx(s.dc(), 0, 0, icon, 0, 0, 0, nullptr, c.flags));
        EXPECT_EQ(s.Pixels(), c.expected) << "flags " << c.flags;
    }
    Surface s(2, 2);
    EXPECT_FALSE(DrawIconEx(s.dc(), 0, 0, icon, 0, 0, 0, nullptr, 0));  // neither picture
    EXPECT_TRUE(DestroyIcon(icon));
}

TEST(Icons, SizesStretchClipAndFlickerBrush) {
    HICON icon = FourKindsIcon();
    // Doubled: each icon pixel covers 2 x 2; drawn at (1, 1) and clipped by the surface.
    Surface s(5, 5);
    s.Fill(0x000080);
    ASSERT_TRUE(DrawIconEx(s.dc(), 1, 1, icon, 4, 4, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(s.at(0, 0), 0x000080u);
    // Surface pixel (x, y) shows icon pixel ((x - 1) / 2, (y - 1) / 2): (2, 2) is still (0, 0),
    // red, while (3, 2) is (1, 0), the see-through one. (1, 4) is (0, 1) and inverts the
    // background.
    EXPECT_EQ(s.at(1, 1), 0xFF0000u);
    EXPECT_EQ(s.at(2, 2), 0xFF0000u);
    EXPECT_EQ(s.at(3, 2), 0x000080u);
    EXPECT_EQ(s.at(4, 4), 0x000000u);
    EXPECT_EQ(s.at(1, 4), 0x000080u ^ 0xFFFFFFu);
    // DrawIcon uses the system icon size; a flicker brush fills the see-through part.
    const int size = GetSystemMetrics(SM_CXICON);
    // Leaves a border of one pixel around the icon, so drawing too far shows at (size + 1, size +
    // 1).
    Surface big(size + 2, size + 2);
    big.Fill(0x000080);
    ASSERT_TRUE(DrawIcon(big.dc(), 1, 1, icon));
    EXPECT_EQ(big.at(size, 1), 0x000080u);  // top-right quarter is see-through
    EXPECT_EQ(big.at(size, size), 0x000000u);
    EXPECT_EQ(big.at(size + 1, size + 1), 0x000080u);
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    // The brush is laid under the icon, so it appears just where the mask lets the background
    // through.
    ASSERT_TRUE(DrawIconEx(big.dc(), 1, 1, icon, 0, 0, 0, green, DI_NORMAL));
    EXPECT_EQ(big.at(2, 1), 0x00FF00u);  // icon's own size: (2, 1) is the see-through pixel
    EXPECT_EQ(big.at(1, 1), 0xFF0000u);
    DeleteObject(green);
    DestroyIcon(icon);
}

TEST(Icons, AlphaAndMonochromeIcons) {
    // 32-bit colour with alpha: blended, the mask no longer matters.
    HBITMAP mask = IconMask({0b00, 0b00});
    // 0x80FFFFFF over black gives 255 * 128 / 255 = 128 in each channel, hence 0x808080 below. The
    // pixel with alpha 0 leaves the black background.
    HBITMAP colour = IconColour({0xFFFF0000, 0x80FFFFFF, 0x00000000, 0xFF00FF00});
    ICONINFO info{TRUE, 0, 0, mask, colour};
    HICON alpha = CreateIconIndirect(&info);
    ASSERT_NE(alpha, nullptr);
    Surface s(2, 2);
    s.Fill(0x000000);
    DrawIconEx(s.dc(), 0, 0, alpha, 0, 0, 0, nullptr, DI_NORMAL);
    // Only the colour is compared here; the top byte of a surface pixel is masked off.
    EXPECT_EQ(s.at(0, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(s.at(1, 0) & 0xFFFFFF, 0x808080u);
    EXPECT_EQ(s.at(0, 1) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(s.at(1, 1) & 0xFFFFFF, 0x00FF00u);
    DeleteObject(mask);
    DeleteObject(colour);
    DestroyIcon(alpha);
    // No colour bitmap: the mask's lower half is the XOR picture.
    HBITMAP mono = IconMask({0b01, 0b00, 0b10, 0b01});
    ICONINFO monoInfo{TRUE, 0, 0, mono, nullptr};
    HICON icon = CreateIconIndirect(&monoInfo);
    ASSERT_NE(icon, nullptr);
    s.Fill(0x123456);
    DrawIconEx(s.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    // By (mask, XOR) bit: (0, 1) gives white, (1, 0) keeps the screen's 0x123456, (0, 0) gives
    // black, and (0, 1) gives white again.
    EXPECT_EQ(s.Pixels(), (std::vector<uint32_t>{0xFFFFFF, 0x123456, 0x000000, 0xFFFFFF}));
    ICONINFO back{};
    ASSERT_TRUE(GetIconInfo(icon, &back));
    EXPECT_EQ(back.hbmColor, nullptr);
    BITMAP bm{};
    GetObject(back.hbmMask, sizeof bm, &bm);
    // The double-height mask comes back whole, so a caller must halve its height to get the
    // icon's.
    EXPECT_EQ(bm.bmHeight, 4);
    DeleteObject(back.hbmMask);
    DeleteObject(mono);
    DestroyIcon(icon);
}

TEST(Icons, InfoCopiesLifetimeAndRefusals) {
    HICON icon = FourKindsIcon();
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    EXPECT_TRUE(info.fIcon);
    // FourKindsIcon passed hot spot 0; for an icon that input is ignored and half the width is
    // reported, 2 / 2 = 1.
    EXPECT_EQ(info.xHotspot, 1u);  // an icon's hot spot is its centre
    // The answer's bitmaps are the caller's: an icon made from them draws the same.
    HICON again = CreateIconIndirect(&info);
    EXPECT_TRUE(DeleteObject(info.hbmMask));
    EXPECT_TRUE(DeleteObject(info.hbmColor));
    Surface a(2, 2), b(2, 2);
    a.Fill(0x445566);
    b.Fill(0x445566);
    DrawIconEx(a.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    DrawIconEx(b.dc(), 0, 0, again, 0, 0, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(a.Pixels(), b.Pixels());
    // Counted while icon, again and both surfaces are alive. The copy adds one object and three
    // DestroyIcon calls take three away, so the final count is before + 1 - 3 = before - 2. Any
    // object created or freed in between would change that sum.
    const size_t before = plat::gdi::LiveObjectCount();
    HICON copy = CopyIcon(icon);
    EXPECT_NE(copy, icon);
    // Icons have their own destroy call. The refusal must also leave the icon intact, or the
    // DestroyIcon that follows would fail.
    EXPECT_FALSE(DeleteObject(icon));  // not a drawing object
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DestroyIcon(icon));  // stale
    EXPECT_FALSE(DrawIcon(a.dc(), 0, 0, icon));
    EXPECT_FALSE(GetIconInfo(icon, &info));
    EXPECT_TRUE(DestroyIcon(copy));
    EXPECT_TRUE(DestroyIcon(again));
    EXPECT_EQ(plat::gdi::LiveObjectCount(), before - 2);
    // A colour picture of another size than the mask, or no mask, makes no icon.
    HBITMAP mask = IconMask({0b00, 0b00});
    // Only the size matters here, 3 x 2 against the mask's 2 x 2, so no pixels are supplied.
    HBITMAP wide = CreateBitmap(3, 2, 1, 32, nullptr);
    ICONINFO bad{TRUE, 0, 0, mask, wide};
    EXPECT_EQ(CreateIconIndirect(&bad), nullptr);
    bad.hbmMask = nullptr;
    EXPECT_EQ(CreateIconIndirect(&bad), nullptr);
    EXPECT_EQ(CreateIconIndirect(nullptr), nullptr);
    HBITMAP huge = CreateBitmap(5000, 2, 1, 1, nullptr);
    ICONINFO tooWide{TRUE, 0, 0, huge, nullptr};
    EXPECT_EQ(CreateIconIndirect(&tooWide), nullptr);
    DeleteObject(huge);
    DeleteObject(mask);
    DeleteObject(wide);
    // A monochrome colour picture counts its set bits as white.
    HBITMAP clear = IconMask({0b00, 0b00});
    HBITMAP mono = IconMask({0b10, 0b01});
    ICONINFO monoColour{TRUE, 0, 0, clear, mono};
    HICON blackWhite = CreateIconIndirect(&monoColour);
    Surface s(2, 2);
    DrawIconEx(s.dc(), 0, 0, blackWhite, 0, 0, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(s.Pixels(), (std::vector<uint32_t>{0xFFFFFF, 0, 0, 0xFFFFFF}));
    DestroyIcon(blackWhite);
    DeleteObject(clear);
    DeleteObject(mono);
}

TEST(Icons, LoadsResourcesWithKeyOrAlphaSharedAndSized) {
    // MAKEINTRESOURCE stores a small number in the pointer itself, so the name is compared as an
    // integer and must not be read as a string. Returning false means that there is no such
    // resource.
    plat::gdi::SetIconResourceFinder([](HINSTANCE, const char* name, std::vector<uint8_t>& data) {
        switch (reinterpret_cast<uintptr_t>(name)) {
            case 1:  // magenta is see-through
                // The key is a COLORREF, whose red and blue are swapped compared with a pixel
                // value. Magenta reads the same both ways, so it matches 0xFF00FF in the pixels.
                data = PackedDib(RGB(255, 0, 255), {0xFF00FF, 0x0000FF, 0x00FF00, 0xFF00FF});
                return true;
            case 2:  // alpha
                // A key of 0xFFFFFFFF names no colour, which leaves transparency to the alpha
                // byte.
                data = PackedDib(0xFFFFFFFFu, {0x00000000, 0xFF0000FF, 0xFF00FF00, 0x00000000});
                return true;
            case 3:  // cut short
                data = PackedDib(0xFFFFFFFFu, {0, 0, 0, 0});
                // 56 bytes remain of 60: the header still promises four pixels, but the last one
                // is missing.
                data.resize(data.size() - 4);
                return true;
            default: return false;
        }
    });
    // Both resources describe the same picture, see-through on one diagonal with blue and green on
    // the other, so one set of checks covers the key and the alpha route.
    for (const char* name : {MAKEINTRESOURCE(1), MAKEINTRESOURCE(2)}) {
        HICON own = static_cast<HICON>(LoadImage(nullptr, name, IMAGE_ICON, 0, 0, 0));
        ASSERT_NE(own, nullptr);
        Surface s(2, 2);
        s.Fill(0x808080);
        DrawIconEx(s.dc(), 0, 0, own, 0, 0, 0, nullptr, DI_NORMAL);
        EXPECT_EQ(s.at(0, 0) & 0xFFFFFF, 0x808080u);
        EXPECT_EQ(s.at(1, 0) & 0xFFFFFF, 0x0000FFu);
        EXPECT_EQ(s.at(0, 1) & 0xFFFFFF, 0x00FF00u);
        EXPECT_EQ(s.at(1, 1) & 0xFFFFFF, 0x808080u);
        EXPECT_TRUE(DestroyIcon(own));
    }
    // LoadIcon: the system size, one handle, never freed by DestroyIcon.
    HICON shared = LoadIcon(nullptr, MAKEINTRESOURCE(1));
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(1)), shared);
    // DestroyIcon reports success for a shared icon but must not free it, as the GetIconInfo call
    // after it proves.
    EXPECT_TRUE(DestroyIcon(shared));
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(shared, &info));
    BITMAP bm{};
    GetObject(info.hbmColor, sizeof bm, &bm);
    // The resource is only 2 pixels wide, so this width shows that LoadIcon stretched it.
    EXPECT_EQ(bm.bmWidth, GetSystemMetrics(SM_CXICON));
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    // Width and height differ so that swapping them would be noticed.
    HICON sized = static_cast<HICON>(LoadImage(nullptr, MAKEINTRESOURCE(2), IMAGE_ICON, 6, 4, 0));
    ASSERT_TRUE(GetIconInfo(sized, &info));
    GetObject(info.hbmColor, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 6);
    EXPECT_EQ(bm.bmHeight, 4);
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    DestroyIcon(sized);
    // Missing, malformed and unsupported requests answer null.
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(3)), nullptr);
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(9)), nullptr);
    EXPECT_EQ(LoadImage(nullptr, MAKEINTRESOURCE(1), IMAGE_CURSOR, 0, 0, 0), nullptr);
    EXPECT_EQ(LoadImage(nullptr, MAKEINTRESOURCE(1), IMAGE_ICON, 100000, 100000, 0), nullptr);
    EXPECT_EQ(LoadImage(nullptr, MAKEINTRESOURCE(1), IMAGE_ICON, -1, 0, 0), nullptr);
    // An empty finder makes resource 2, which loaded before, unavailable.
    plat::gdi::SetIconResourceFinder({});
    EXPECT_EQ(LoadImage(nullptr, MAKEINTRESOURCE(2), IMAGE_ICON, 0, 0, 0), nullptr);
}

TEST(Icons, TheApplicationIconIsOneSharedIconOfOurOwnDrawing) {
    plat::gdi::SetIconResourceFinder({});  // needs no resources
    HICON app = LoadIcon(nullptr, IDI_APPLICATION);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(LoadIcon(nullptr, IDI_APPLICATION), app);
    EXPECT_TRUE(DestroyIcon(app));
    EXPECT_EQ(LoadIcon(nullptr, IDI_APPLICATION), app);  // shared: still there
    // The sample points below are positions in a 32 x 32 drawing, because DrawIcon stretches to
    // the system icon size.
    Surface s(32, 32);
    s.Fill(0x808080);
    ASSERT_TRUE(DrawIcon(s.dc(), 0, 0, app));
    EXPECT_EQ(s.at(0, 0) & 0xFFFFFF, 0x808080u);    // see-through around the window
    EXPECT_EQ(s.at(16, 5) & 0xFFFFFF, 0x0A246Au);   // caption
    EXPECT_EQ(s.at(16, 20) & 0xFFFFFF, 0xFFFFFFu);  // inside
    EXPECT_EQ(s.at(2, 20) & 0xFFFFFF, 0x404040u);   // outline
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(32517)), nullptr);  // no other system icon
}

// The four message-box signs: shared, distinct, see-through in the corners,
// each with its ground colour and its mark.
TEST(Icons, TheMessageBoxSignsAreFourSharedIconsOfOurOwnDrawing) {
    plat::gdi::SetIconResourceFinder({});
    struct Case {
        const char* name;
        const char* id;
        uint32_t ground;  // at the left of the middle row
        POINT markAt;
        uint32_t mark;
    };
    const Case cases[] = {
        {"hand", IDI_HAND, 0xC81E1Eu, POINT{15, 15}, 0xFFFFFFu},
        {"question", IDI_QUESTION, 0x1E50BEu, POINT{15, 25}, 0xFFFFFFu},
        {"exclamation", IDI_EXCLAMATION, 0xFAD228u, POINT{15, 12}, 0x000000u},
        {"asterisk", IDI_ASTERISK, 0x1E50BEu, POINT{15, 6}, 0xFFFFFFu},
    };
    // Starts with the application icon, so each sign must differ from it as well as from the signs
    // before it.
    std::vector<HICON> seen{LoadIcon(nullptr, IDI_APPLICATION)};
    for (const Case& c : cases) {
        HICON icon = LoadIcon(nullptr, c.id);
        ASSERT_NE(icon, nullptr) << c.name;
        EXPECT_EQ(LoadIcon(nullptr, c.id), icon) << c.name;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), icon), 0) << c.name;
        seen.push_back(icon);
        Surface s(32, 32);
        s.Fill(0x808080);
        ASSERT_TRUE(DrawIcon(s.dc(), 0, 0, icon));
        EXPECT_EQ(s.at(0, 0) & 0xFFFFFF, 0x808080u) << c.name;
        EXPECT_EQ(s.at(31, 31) & 0xFFFFFF, 0x808080u) << c.name;
        // The exclamation sign is sampled near its bottom edge, at (4, 28), and the others at (3,
        // 16).
        const int groundY = std::string(c.name) == "exclamation" ? 28 : 16;
        EXPECT_EQ(s.at(std::string(c.name) == "exclamation" ? 4 : 3, groundY) & 0xFFFFFF, c.ground) << c.name;
        EXPECT_EQ(s.at(c.markAt.x, c.markAt.y) & 0xFFFFFF, c.mark) << c.name;
    }
}
