/*
 * Exercises the wrappers for device contexts, bitmaps, brushes, regions and image lists against
 * real pixels and handles. Three matters recur: who owns a handle, what a call answers when it
 * cannot do its work, and which edges of a rectangle count. Drawing is checked by selecting a
 * bitmap into a memory context, filling it and reading pixels back. The image list test feeds its
 * pictures through a replaced resource finder, a global hook that it puts back once the lists are
 * loaded.
 */
#include "platform/afx/gdi_objects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/afx/wnd.h"

TEST(AfxGdi, SelectionAnswersThePreviousObjectSoRestoringWorks) {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 4, 4));
    CBitmap spare;
    ASSERT_TRUE(spare.CreateCompatibleBitmap(&dc, 1, 1));
    // Selecting a known bitmap first gives the next SelectObject a previous object that the test
    // can name.
    dc.SelectObject(&spare);
    CBitmap* oldBitmap = dc.SelectObject(&bitmap);
    ASSERT_EQ(oldBitmap, CBitmap::FromHandle(spare));
    CBrush red(RGB(255, 0, 0));
    CBrush* oldBrush = dc.SelectObject(&red);
    ASSERT_NE(oldBrush, nullptr);
    EXPECT_EQ(dc.SelectObject(oldBrush), CBrush::FromHandle(red));  // the one selected before: red, temporary
    EXPECT_EQ(CBrush::FromHandle(red)->m_hObject, red.m_hObject);

    // The fill leaves the background colour at the fill colour.
    dc.FillSolidRect(1, 1, 2, 2, RGB(10, 20, 30));
    EXPECT_EQ(dc.GetBkColor(), RGB(10, 20, 30));
    EXPECT_EQ(dc.GetPixel(1, 1), RGB(10, 20, 30));
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(3, 3), RGB(0, 0, 0));  // right and bottom edges exclusive

    // A selected bitmap cannot be deleted: the object keeps it.
    EXPECT_FALSE(bitmap.DeleteObject());
    EXPECT_NE(bitmap.m_hObject, nullptr);
    // Putting the spare back takes the bitmap out of the context, and only then does its deletion
    // succeed.
    dc.SelectObject(oldBitmap);
    EXPECT_TRUE(bitmap.DeleteObject());
    EXPECT_FALSE(bitmap.DeleteObject());  // nothing left
    AfxDeleteTempGdiMaps();
    EXPECT_EQ(CBrush::FromHandle(nullptr), nullptr);
}

TEST(AfxGdi, WindowContextsReleaseWhatTheyTook) {
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "paint", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30, nullptr, nullptr));
    {
        CClientDC client(&wnd);
        ASSERT_NE(client.GetSafeHdc(), nullptr);
        client.FillSolidRect(0, 0, 40, 30, RGB(0, 0, 255));
        EXPECT_EQ(client.GetPixel(39, 29), RGB(0, 0, 255));
        CWindowDC whole(&wnd);
        EXPECT_NE(whole.GetSafeHdc(), nullptr);
    }
    // Marks the whole client area as needing paint without erasing it; the paint context below
    // then reports a rectangle reaching to 40.
    wnd.Invalidate(FALSE);
    {
        CPaintDC paint(&wnd);
        ASSERT_NE(paint.GetSafeHdc(), nullptr);
        EXPECT_EQ(paint.m_ps.rcPaint.right, 40);
    }
    CRgn region;
    ASSERT_TRUE(region.CreateRectRgn(0, 0, 10, 5));
    CRect box;
    region.GetRgnBox(&box);
    EXPECT_EQ(box, CRect(0, 0, 10, 5));
    // The region spans columns 0 to 9 and rows 0 to 4, so (9,4) is its last point and x = 10 is
    // already outside.
    EXPECT_TRUE(region.PtInRegion(9, 4));
    EXPECT_FALSE(region.PtInRegion(10, 4));
    CWnd::DeleteTempMap();
}

TEST(AfxGdi, BrushConstructorsThrowAResourceExceptionWhenTheBrushCannotBeMade) {
    // Counted before anything is made. The same count at the end shows that the throwing
    // constructors left no object behind, provided every local has been released by then, hence
    // the explicit DeleteDC.
    const size_t before = plat::gdi::LiveObjectCount();
    EXPECT_THROW(CBrush(99, RGB(1, 2, 3)), CResourceException);  // no such hatch
    CBitmap gone;
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    ASSERT_TRUE(gone.CreateCompatibleBitmap(&dc, 2, 2));
    // DeleteObject clears the wrapper's handle, so the value is copied first to have a dead one to
    // attach again.
    const HGDIOBJ stale = gone.m_hObject;
    ASSERT_TRUE(gone.DeleteObject());
    gone.AttachTemporary(stale);  // a handle whose bitmap is deleted
    EXPECT_THROW(CBrush{&gone}, CResourceException);
    gone.AttachTemporary(nullptr);
    // The cast selects the constructor that takes a bitmap.
    EXPECT_THROW(CBrush{static_cast<CBitmap*>(nullptr)}, CResourceException);
    try {
        CBrush cross(HS_CROSS, RGB(0, 0, 255));
        EXPECT_NE(cross.m_hObject, nullptr);
        CBrush solid(RGB(9, 9, 9));
        EXPECT_NE(solid.m_hObject, nullptr);
    } catch (const CResourceException&) {
        ADD_FAILURE() << "a brush that can be made threw";
    }
    // The caught exception is a framework exception, and creation members still answer false.
    CBrush plain;
    EXPECT_FALSE(plain.CreateHatchBrush(99, 0));
    EXPECT_TRUE(CResourceException().IsKindOf(RUNTIME_CLASS(CException)));
    dc.DeleteDC();
    EXPECT_EQ(plat::gdi::LiveObjectCount(), before);
}

namespace {

// A packed 24-bit DIB of `count` pictures of `side` pixels side by side: each
// picture its own grey, magenta in its top-left pixel.
std::vector<uint8_t> PictureStrip(int side, int count) {
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = side * count;
    h.biHeight = side;  // bottom-up
    h.biPlanes = 1;
    h.biBitCount = 24;
    // Rows of a DIB are padded to a multiple of 4 bytes: 3 pixels take 9 bytes and are stored in
    // 12, while the 24 pixels used below take exactly 72.
    const size_t stride = (static_cast<size_t>(h.biWidth) * 3 + 3) / 4 * 4;
    std::vector<uint8_t> dib(sizeof h + stride * static_cast<size_t>(side));
    std::memcpy(dib.data(), &h, sizeof h);
    for (int row = 0; row < side; ++row) {
        // A positive height means the bottom row is stored first, so with side 12 the top row, 0,
        // lands in slot 11.
        uint8_t* line = dib.data() + sizeof h + stride * static_cast<size_t>(side - 1 - row);
        for (int x = 0; x < h.biWidth; ++x) {
            const bool key = x % side == 0 && row == 0;
            // Picture 0 gets 40, picture 1 gets 120 and picture 2 gets 200; a fourth would give
            // 280, which no longer fits a byte and wraps to 24.
            const auto grey = static_cast<uint8_t>(40 + 80 * (x / side));
            line[x * 3 + 0] = key ? 255 : grey;
            line[x * 3 + 1] = key ? 0 : grey;
            line[x * 3 + 2] = key ? 255 : grey;
        }
    }
    return dib;
}

}  // namespace

TEST(AfxGdi, ImageListsComeFromBitmapsAndResourcesAndDrawByIndex) {
    const auto previous = plat::gdi::GetBitmapResourceFinder();
    plat::gdi::SetBitmapResourceFinder([](HINSTANCE, const char* name, std::vector<uint8_t>& dib) {
        // A numeric resource id travels as the value of the name pointer, so it is compared as an
        // integer and must not be read as a string.
        if (reinterpret_cast<uintptr_t>(name) != 6084) return false;  // a number, not a name
        dib = PictureStrip(12, 2);
        return true;
    });
    CImageList checks;
    // The strip is 24 pixels wide, which at 12 per picture makes the two images counted below.
    ASSERT_TRUE(checks.Create(6084, 12, 1, RGB(255, 0, 255)));
    EXPECT_FALSE(checks.Create(6084, 12, 1, RGB(255, 0, 255)));  // one list per object
    EXPECT_EQ(checks.GetImageCount(), 2);
    CImageList missing;
    EXPECT_FALSE(missing.Create(1, 12, 1, RGB(255, 0, 255)));
    EXPECT_EQ(missing.GetSafeHandle(), nullptr);
    plat::gdi::SetBitmapResourceFinder(previous);

    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap surface;
    ASSERT_TRUE(surface.CreateCompatibleBitmap(&dc, 24, 12));
    CBitmap* old = dc.SelectObject(&surface);
    dc.FillSolidRect(0, 0, 24, 12, RGB(0, 0, 200));
    // Picture 1 is placed at x = 12, so its magenta corner falls on (12,0) and stays blue, while
    // its grey 120 begins at (13,0).
    EXPECT_TRUE(checks.Draw(&dc, 1, POINT{12, 0}, ILD_TRANSPARENT));
    EXPECT_FALSE(checks.Draw(&dc, 2, POINT{0, 0}, ILD_TRANSPARENT));
    EXPECT_FALSE(checks.Draw(nullptr, 0, POINT{0, 0}, ILD_TRANSPARENT));
    EXPECT_EQ(dc.GetPixel(12, 0), RGB(0, 0, 200));  // the key pixel shows what was there
    EXPECT_EQ(dc.GetPixel(13, 0), RGB(120, 120, 120));
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(0, 0, 200));   // picture 0 not drawn

    // Pictures added from bitmaps, an icon of one, and the handle handed over.
    CBitmap strip;
    const uint32_t pixels[] = {0x102030, 0x405060};
    ASSERT_TRUE(strip.CreateBitmap(2, 1, 1, 32, pixels));
    CImageList own;
    ASSERT_TRUE(own.Create(1, 1, ILC_COLOR32, 0, 2));
    // Add answers the index of the first new image, here 0, and cuts the 2 pixel wide strip into
    // two 1 by 1 images.
    EXPECT_EQ(own.Add(&strip, static_cast<CBitmap*>(nullptr)), 0);
    EXPECT_EQ(own.GetImageCount(), 2);
    HICON icon = own.ExtractIcon(1);
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_TRUE(own.Remove(0));
    // Detach gives up ownership without destroying the list, so the one image left after Remove is
    // still there and the next holder must delete it.
    HIMAGELIST handle = own.Detach();
    EXPECT_EQ(own.GetSafeHandle(), nullptr);
    EXPECT_EQ(ImageList_GetImageCount(handle), 1);
    CImageList taker;
    EXPECT_TRUE(taker.Attach(handle));
    EXPECT_FALSE(taker.Attach(handle));
    EXPECT_TRUE(taker.DeleteImageList());
    EXPECT_FALSE(taker.DeleteImageList());
    // The surface is destroyed before the context, and a bitmap that is still selected cannot be
    // deleted.
    dc.SelectObject(old);
}
