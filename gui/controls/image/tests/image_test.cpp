// The picture holder over a picture read from a BMP file the test writes,
// drawn into a real window's surface: the plain copy of its top-left part
// (never more than it holds), the placement that always covers the whole
// copied picture, the layer path that copies exactly the target's size, and
// the refusals that keep or drop the content as they should.
#include "gui/controls/image/image.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/afx/wnd.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/painting.h"

namespace image_test {

constexpr COLORREF kMarker = RGB(255, 0, 255);
constexpr COLORREF kRed = RGB(220, 0, 0), kBlue = RGB(0, 0, 220), kGreen = RGB(0, 200, 0), kGrey = RGB(90, 90, 90);

// w × h, 24 bits: the left half red and the right half blue in the top rows
// [0, h / 2), green and grey below.
CQZ_DIB Quarters(int w, int h) {
    CQZ_DIB dib;
    dib.CreateFromParams(w, h, 24, 0);
    for (int y = 0; y < h; ++y) {
        // Rows are stored bottom-up.
        uint8_t* row = dib.GetBits() + (h - 1 - y) * dib.GetStride();
        for (int x = 0; x < w; ++x) {
            const COLORREF c = y < h / 2 ? (x < w / 2 ? kRed : kBlue) : (x < w / 2 ? kGreen : kGrey);
            row[3 * x] = static_cast<uint8_t>(c >> 16), row[3 * x + 1] = static_cast<uint8_t>(c >> 8);
            row[3 * x + 2] = static_cast<uint8_t>(c);
        }
    }
    return dib;
}

struct Image : testing::Test {
    CWnd window;
    std::string file;
    CQZ_DIB source;

    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        ASSERT_TRUE(window.CreateEx(0, nullptr, "image", WS_POPUP | WS_VISIBLE, 0, 0, 120, 80, nullptr, nullptr));
        file = (std::filesystem::temp_directory_path() / ("vidcraft_image_" + std::to_string(::getpid()) + ".bmp")).string();
        ASSERT_TRUE(Quarters(20, 20).WriteBMP(file));
        ASSERT_NE(source.LoadBMP(file), 0);
    }
    void TearDown() override {
        window.DestroyWindow();
        std::filesystem::remove(file);
    }
    // The image drawn onto a surface of marker colour.
    void DrawOnMarker(const CQZImage& image, const RECT& target, const RECT* layer) {
        HDC dc = ::GetDC(window.m_hWnd);
        HBRUSH marker = ::CreateSolidBrush(kMarker);
        const RECT all{0, 0, 120, 80};
        ::FillRect(dc, &all, marker);
        ::DeleteObject(marker);
        CDC on;
        on.AttachTemporary(dc);
        image.Draw(&on, target, layer);
        on.AttachTemporary(nullptr);
        ::ReleaseDC(window.m_hWnd, dc);
    }
    COLORREF At(int x, int y) {
        HDC dc = ::GetDC(window.m_hWnd);
        const COLORREF c = ::GetPixel(dc, x, y);
        ::ReleaseDC(window.m_hWnd, dc);
        return c;
    }
};

TEST_F(Image, WithoutPlacementItCopiesItsTopLeftPartAndNoMoreThanItHolds) {
    CQZImage image;
    // The part (5, 0)–(15, 10): five red columns, then five blue, all of the top half.
    const RECT part{5, 0, 15, 10};
    ASSERT_TRUE(image.SetPicture(&source, &part, nullptr));
    ASSERT_NE(image.GetPicture(), nullptr);
    EXPECT_EQ(image.GetPicture()->GetWidth(), 10);
    EXPECT_EQ(std::abs(image.GetPicture()->GetHeight()), 10);
    EXPECT_EQ(image.GetPlacement(), nullptr);

    // A target larger than the picture: only its 10 × 10 arrive.
    DrawOnMarker(image, RECT{30, 20, 90, 70}, nullptr);
    EXPECT_EQ(At(30, 20), kRed);
    EXPECT_EQ(At(34, 29), kRed);
    EXPECT_EQ(At(35, 20), kBlue);
    EXPECT_EQ(At(39, 29), kBlue);
    for (const POINT p : {POINT{40, 20}, POINT{30, 30}, POINT{60, 50}, POINT{29, 20}})
        EXPECT_EQ(At(p.x, p.y), kMarker) << p.x << ", " << p.y;
    // A smaller target takes the top-left part: 3 × 2 red pixels.
    DrawOnMarker(image, RECT{30, 20, 33, 22}, nullptr);
    EXPECT_EQ(At(32, 21), kRed);
    EXPECT_EQ(At(33, 21), kMarker);
    EXPECT_EQ(At(32, 22), kMarker);
}

TEST_F(Image, APlacementAlwaysCoversTheWholeCopiedPictureAlsoATopDownOne) {
    QZBitmapPlacement placement;
    placement.source = RECT{3, 3, 4, 4};
    placement.centerMode = QZDIB_IMG_STRETCH;
    CQZImage image;
    const RECT bottomHalf{0, 10, 20, 20};
    ASSERT_TRUE(image.SetPicture(&source, &bottomHalf, &placement));
    ASSERT_NE(image.GetPlacement(), nullptr);
    const RECT s = image.GetPlacement()->source;
    EXPECT_EQ(s.left, 0);
    EXPECT_EQ(s.top, 0);
    EXPECT_EQ(s.right, 20);
    EXPECT_EQ(s.bottom, 10);
    EXPECT_EQ(image.GetPlacement()->centerMode, QZDIB_IMG_STRETCH);  // the rest as given

    // A top-down picture (negative height) gives a positive height too.
    CQZ_DIB topDown;
    ASSERT_NE(topDown.CreateFromParams(6, -4, 24, 0), 0);
    topDown.Fill(kGreen);
    ASSERT_TRUE(image.SetPicture(&topDown, nullptr, &placement));
    EXPECT_EQ(image.GetPlacement()->source.bottom, 4);
    EXPECT_EQ(image.GetPlacement()->source.right, 6);

    // Drawn by the placement, the bottom half stretched over 40 × 20.
    ASSERT_TRUE(image.SetPicture(&source, &bottomHalf, &placement));
    DrawOnMarker(image, RECT{10, 10, 50, 30}, nullptr);
    EXPECT_EQ(At(12, 15), kGreen);
    EXPECT_EQ(At(47, 25), kGrey);
    EXPECT_EQ(At(50, 15), kMarker);
    EXPECT_EQ(At(12, 30), kMarker);
}

TEST_F(Image, ThroughALayerExactlyTheTargetsSizeIsCopiedFromTheLayersCorner) {
    QZBitmapPlacement placement;
    placement.centerMode = QZDIB_IMG_STRETCH;
    CQZImage image;
    ASSERT_TRUE(image.SetPicture(&source, nullptr, &placement));
    // The whole picture placed into a 40 × 40 layer (quarters of 20 × 20); its
    // top-left 30 × 10 go to (5, 5): 20 red columns, then 10 blue.
    const RECT layer{0, 0, 40, 40};
    DrawOnMarker(image, RECT{5, 5, 35, 15}, &layer);
    EXPECT_EQ(At(5, 5), kRed);
    EXPECT_EQ(At(22, 14), kRed);
    EXPECT_EQ(At(27, 5), kBlue);
    EXPECT_EQ(At(34, 14), kBlue);
    for (const POINT p : {POINT{35, 5}, POINT{5, 15}, POINT{4, 5}, POINT{20, 30}})
        EXPECT_EQ(At(p.x, p.y), kMarker) << p.x << ", " << p.y;
    // An empty layer draws nothing.
    const RECT none{10, 10, 10, 30};
    DrawOnMarker(image, RECT{5, 5, 35, 15}, &none);
    EXPECT_EQ(At(5, 5), kMarker);
}

TEST_F(Image, ARefusedOrFailedPictureKeepsOrDropsTheContentAsDocumented) {
    CQZImage image;
    QZBitmapPlacement placement;
    ASSERT_TRUE(image.SetPicture(&source, nullptr, &placement));
    const CQZ_DIB* held = image.GetPicture();
    // No source: false, the picture and placement before stay.
    EXPECT_FALSE(image.SetPicture(nullptr, nullptr, nullptr));
    EXPECT_EQ(image.GetPicture(), held);
    EXPECT_NE(image.GetPlacement(), nullptr);
    EXPECT_EQ(image.GetPicture()->GetWidth(), 20);

    // A source that holds nothing: false; the new picture stays, empty, and
    // the placement is gone; drawing it paints nothing.
    const CQZ_DIB empty;
    EXPECT_FALSE(image.SetPicture(&empty, nullptr, &placement));
    ASSERT_NE(image.GetPicture(), nullptr);
    EXPECT_FALSE(image.GetPicture()->IsUsable());
    EXPECT_EQ(image.GetPlacement(), nullptr);
    DrawOnMarker(image, RECT{0, 0, 20, 20}, nullptr);
    EXPECT_EQ(At(5, 5), kMarker);

    // Without context nothing happens; Clear drops both.
    ASSERT_TRUE(image.SetPicture(&source, nullptr, nullptr));
    image.Draw(nullptr, RECT{0, 0, 20, 20}, nullptr);
    image.Clear();
    EXPECT_EQ(image.GetPicture(), nullptr);
    EXPECT_EQ(image.GetPlacement(), nullptr);
    DrawOnMarker(image, RECT{0, 0, 20, 20}, nullptr);
    EXPECT_EQ(At(5, 5), kMarker);
}

}  // namespace image_test
