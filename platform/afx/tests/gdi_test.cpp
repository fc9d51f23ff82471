#include "platform/afx/gdi_objects.h"

#include <gtest/gtest.h>

#include "platform/afx/wnd.h"

TEST(AfxGdi, SelectionAnswersThePreviousObjectSoRestoringWorks) {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 4, 4));
    CBitmap spare;
    ASSERT_TRUE(spare.CreateCompatibleBitmap(&dc, 1, 1));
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
    EXPECT_TRUE(region.PtInRegion(9, 4));
    EXPECT_FALSE(region.PtInRegion(10, 4));
    CWnd::DeleteTempMap();
}

TEST(AfxGdi, BrushConstructorsThrowAResourceExceptionWhenTheBrushCannotBeMade) {
    const size_t before = plat::gdi::LiveObjectCount();
    EXPECT_THROW(CBrush(99, RGB(1, 2, 3)), CResourceException);  // no such hatch
    CBitmap gone;
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    ASSERT_TRUE(gone.CreateCompatibleBitmap(&dc, 2, 2));
    const HGDIOBJ stale = gone.m_hObject;
    ASSERT_TRUE(gone.DeleteObject());
    gone.AttachTemporary(stale);  // a handle whose bitmap is deleted
    EXPECT_THROW(CBrush{&gone}, CResourceException);
    gone.AttachTemporary(nullptr);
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
