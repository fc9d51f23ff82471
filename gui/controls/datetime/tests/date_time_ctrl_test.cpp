// The skinned date and time field over the platform's picker on head-less
// windows: the custom drop-down button and spin made from templates filled in
// code or by a listener that takes them over, the button's press opening the
// picker's calendar, enabling passed on, the border drawn from the skin
// image in place of the client edge, the font, and the records it refuses.
#include "gui/controls/datetime/date_time_ctrl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/controls.h"
#include "platform/desktop/input.h"
#include "platform/desktop/painting.h"
#include "platform/gdi/gdi.h"

namespace date_time_ctrl_test {

using Log = std::vector<std::string>;

constexpr UINT kPickerId = 60;
constexpr COLORREF kFrame = RGB(200, 0, 0), kInside = RGB(0, 0, 200);

std::string ClassOf(HWND hwnd) {
    char name[64] = {};
    ::GetClassName(hwnd, name, sizeof name);
    return name;
}

void Pump() {
    MSG msg{};
    for (int n = 0; n < 10000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

class Parts : public CQZ_DateTimeCtrlListener {
public:
    Log log;
    bool takeOver = false;
    bool OnCustomDropDown(CQZ_Sender* s, CQZ_UniButton* button, const QZComboBoxDesign* design) override {
        log.push_back("drop-down " + std::to_string(s->id) + (button != nullptr ? " button" : "") +
                      (design != nullptr ? " template" : ""));
        return takeOver;
    }
    bool OnCustomSpin(CQZ_Sender* s, CQZ_SpinButtonCtrl* spin, const QZSpinButtonDesign* design) override {
        log.push_back("spin " + std::to_string(s->id) + (spin != nullptr && spin->m_hWnd != nullptr ? " window" : "") +
                      (design != nullptr ? " template" : ""));
        return takeOver;
    }
};

class DateTimeCtrl : public ::testing::Test {
protected:
    CWnd parent;
    std::unique_ptr<CQZ_DateTimeCtrl> picker;
    CQZ_DIB standard, pressed;
    QZComboBoxDesign dropTemplate;
    QZSpinButtonDesign spinTemplate;

    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        plat::desktop::ResetInput();
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
        ::SetActiveWindow(parent.m_hWnd);
        standard.CreateFromParams(40, 20, 24, 0);
        standard.Fill(RGB(0, 128, 0));
        pressed.CreateFromParams(40, 20, 24, 0);
        pressed.Fill(RGB(0, 255, 0));
        dropTemplate.standard = &standard;
        dropTemplate.pressed = &pressed;
        dropTemplate.buttonPlacement = RECT{24, 0, 40, 20};
        // A template's own placing words are empty: the picker's up-down keeps its place.
        spinTemplate.options = QZSP_OPT_INIT | QZSP_OPT_MOVEWINDOW;
        spinTemplate.flags = QZSP_FLAG_OWNERDRAWN;
    }
    void TearDown() override {
        picker.reset();
        parent.DestroyWindow();
        plat::desktop::ResetInput();
    }
    // A picker at (10, 10, 150, 32) of the parent, made from a record.
    CQZ_DateTimeCtrl& Make(DWORD style, uint32_t options = 0, uint32_t flags = 0, DWORD exStyle = 0) {
        picker = std::make_unique<CQZ_DateTimeCtrl>();
        QZDateTimeDesign record;
        record.options = QZDTC_OPTION_CREATE | options;
        record.designer[0] = 10, record.designer[1] = 10, record.designer[2] = 150, record.designer[3] = 32;
        record.designer[5] = kPickerId;
        record.unset[0] = WS_CHILD | WS_VISIBLE | style;
        record.unset[1] = exStyle;
        record.flags = flags;
        record.dropdown = &dropTemplate;
        record.spin = &spinTemplate;
        EXPECT_TRUE(picker->ApplyDateTimeTemplate(&parent, &record));
        return *picker;
    }
};

TEST_F(DateTimeCtrl, BothCustomPartsTakeTheirTemplatesWhenNoListenerTakesThemOver) {
    Make(DTS_UPDOWN, QZDTC_OPTION_INIT, QZDTC_FLAG_CUSTOMDROPDOWN | QZDTC_FLAG_CUSTOMSPIN);
    CQZ_UniButton& button = picker->GetDropDownButton();
    ASSERT_NE(button.m_hWnd, nullptr);
    EXPECT_EQ(ClassOf(button.m_hWnd), "Static");
    EXPECT_EQ(::GetParent(button.m_hWnd), picker->m_hWnd);
    EXPECT_EQ(::GetDlgCtrlID(button.m_hWnd), static_cast<int>(kDateTimeDropDownId));
    RECT client{}, b{};
    picker->GetClientRect(&client);
    button.GetWindowRect(&b);
    ::MapWindowPoints(nullptr, picker->m_hWnd, reinterpret_cast<POINT*>(&b), 2);
    EXPECT_EQ(b.right, client.right);
    EXPECT_EQ(b.right - b.left, ::GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(button.GetCommandId(), kDateTimeDropDownId) << "set up from the template";
    EXPECT_NE(picker->GetStyle() & WS_CLIPCHILDREN, 0u);

    CQZ_SpinButtonCtrl& spin = picker->GetSpin();
    ASSERT_NE(spin.m_hWnd, nullptr) << "the picker's own up-down, subclassed";
    EXPECT_EQ(ClassOf(spin.m_hWnd), UPDOWN_CLASS);
    EXPECT_EQ(::GetParent(spin.m_hWnd), picker->m_hWnd);
    EXPECT_EQ(spin.GetSpinFlags(), QZSP_FLAG_OWNERDRAWN) << "set up from the template";
    RECT placed{};
    spin.GetWindowRect(&placed);
    EXPECT_EQ(placed.bottom - placed.top, client.bottom) << "still the picker's own place";

    // The spin still steps the picker's selected field.
    SYSTEMTIME t{};
    t.wYear = 2024, t.wMonth = 3, t.wDay = 10;
    ASSERT_TRUE(picker->SetTime(&t));
    RECT s{};
    spin.GetWindowRect(&s);
    plat::desktop::MouseMove(s.left + 2, s.top + 2);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
    SYSTEMTIME after{};
    picker->GetTime(&after);
    EXPECT_EQ(after.wYear, 2025) << "the first field stepped up";
}

TEST_F(DateTimeCtrl, AListenerThatAnswersTrueTakesOverAndTheTemplatesStayUnused) {
    Parts parts;
    picker = std::make_unique<CQZ_DateTimeCtrl>();
    picker->AddListenerForEvents(&parts, 0);
    ASSERT_TRUE(picker->Create(WS_CHILD | WS_VISIBLE | DTS_UPDOWN, CRect(10, 10, 150, 32), &parent, kPickerId));
    parts.takeOver = true;
    EXPECT_TRUE(picker->SetCustomFlags(QZDTC_FLAG_CUSTOMDROPDOWN | QZDTC_FLAG_CUSTOMSPIN, &dropTemplate, &spinTemplate));
    EXPECT_EQ(parts.log, (Log{"drop-down 60 button template", "spin 60 window template"}));
    EXPECT_NE(picker->GetDropDownButton().m_hWnd, nullptr);
    EXPECT_EQ(picker->GetDropDownButton().GetCommandId(), 0u);
    EXPECT_EQ(picker->GetSpin().GetSpinFlags(), QZSP_FLAG_NONE);

    // Answering false, the templates apply after the question.
    picker = std::make_unique<CQZ_DateTimeCtrl>();
    picker->AddListenerForEvents(&parts, 0);
    ASSERT_TRUE(picker->Create(WS_CHILD | WS_VISIBLE | DTS_UPDOWN, CRect(10, 10, 150, 32), &parent, kPickerId));
    parts.takeOver = false;
    parts.log.clear();
    picker->SetCustomFlags(QZDTC_FLAG_CUSTOMSPIN, nullptr, &spinTemplate);
    EXPECT_EQ(parts.log, (Log{"spin 60 window template"}));
    EXPECT_EQ(picker->GetSpin().GetSpinFlags(), QZSP_FLAG_OWNERDRAWN);
    EXPECT_EQ(picker->GetDropDownButton().m_hWnd, nullptr);
}

TEST_F(DateTimeCtrl, WithoutAnUpDownTheSpinIsNotMadeAndTheButtonPressOpensTheCalendar) {
    Make(DTS_SHORTDATEFORMAT, QZDTC_OPTION_INIT, QZDTC_FLAG_CUSTOMDROPDOWN | QZDTC_FLAG_CUSTOMSPIN);
    EXPECT_EQ(picker->GetSpin().m_hWnd, nullptr) << "no up-down child: the picker keeps its parts";
    CQZ_UniButton& button = picker->GetDropDownButton();
    ASSERT_NE(button.m_hWnd, nullptr);
    EXPECT_EQ(picker->SendMessage(DTM_GETMONTHCAL), 0);
    RECT b{};
    button.GetWindowRect(&b);
    plat::desktop::MouseMove(b.left + 3, b.top + 3);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    Pump();
    EXPECT_NE(picker->SendMessage(DTM_GETMONTHCAL), 0) << "the press reached the picker's arrow";
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
    ::SendMessage(picker->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
}

TEST_F(DateTimeCtrl, DisablingThePickerDisablesItsDropDownButton) {
    Make(DTS_SHORTDATEFORMAT, QZDTC_OPTION_INIT, QZDTC_FLAG_CUSTOMDROPDOWN);
    HWND button = picker->GetDropDownButton().m_hWnd;
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(::IsWindowEnabled(button));
    picker->EnableWindow(FALSE);
    EXPECT_FALSE(::IsWindowEnabled(button));
    picker->EnableWindow(TRUE);
    EXPECT_TRUE(::IsWindowEnabled(button));

    // A picker disabled before its button is made makes it disabled.
    auto second = std::make_unique<CQZ_DateTimeCtrl>();
    ASSERT_TRUE(second->Create(WS_CHILD | WS_VISIBLE | WS_DISABLED, CRect(10, 50, 150, 72), &parent, kPickerId + 1));
    second->SetCustomFlags(QZDTC_FLAG_CUSTOMDROPDOWN, nullptr, nullptr);
    ASSERT_NE(second->GetDropDownButton().m_hWnd, nullptr);
    EXPECT_FALSE(::IsWindowEnabled(second->GetDropDownButton().m_hWnd));
}

TEST_F(DateTimeCtrl, MarginsReplaceTheClientEdgeWithTheImagesOuterPixels) {
    Make(DTS_SHORTDATEFORMAT, 0, 0, WS_EX_CLIENTEDGE);
    // A 20 × 10 image: a 2-pixel frame around the inside colour.
    CQZ_DIB image, inside;
    image.CreateFromParams(20, 10, 24, 0);
    image.Fill(kFrame);
    inside.CreateFromParams(16, 6, 24, 0);
    inside.Fill(kInside);
    ASSERT_TRUE(inside.CopyInto(image, 2, 2));
    QZBitmapPlacement placement;
    placement.borders = RECT{2, 2, 2, 2};
    placement.centerMode = QZDIB_IMG_STRETCH;
    ASSERT_TRUE(picker->SetBackground(&image, placement));
    EXPECT_FALSE(picker->SetBackground(nullptr, placement));

    const RECT old = picker->SetNonClientMargins(RECT{2, 2, 2, 2});
    EXPECT_EQ(old.left, 0);
    EXPECT_EQ(picker->GetExStyle() & WS_EX_CLIENTEDGE, 0u) << "the client edge goes";
    RECT w{}, c{};
    picker->GetWindowRect(&w);
    picker->GetClientRect(&c);
    EXPECT_EQ(c.right, (w.right - w.left) - 4);
    EXPECT_EQ(c.bottom, (w.bottom - w.top) - 4);

    ::RedrawWindow(picker->m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    HDC dc = ::GetWindowDC(picker->m_hWnd);
    const int width = w.right - w.left, height = w.bottom - w.top;
    for (const POINT p : {POINT{0, 0}, POINT{1, 1}, POINT{width - 1, height - 1}, POINT{width / 2, 0},
                          POINT{0, height / 2}, POINT{width - 2, height / 2}})
        EXPECT_EQ(::GetPixel(dc, p.x, p.y), kFrame) << p.x << "," << p.y;
    ::ReleaseDC(picker->m_hWnd, dc);

    // The erase draws the inside alone over the client area.
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP surface = ::CreateCompatibleBitmap(screen, c.right, c.bottom);
    HGDIOBJ before = ::SelectObject(memory, surface);
    EXPECT_EQ(picker->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory), 0), 1);
    EXPECT_EQ(::GetPixel(memory, 0, 0), kInside);
    EXPECT_EQ(::GetPixel(memory, c.right - 1, c.bottom - 1), kInside);
    ::SelectObject(memory, before);
    ::DeleteObject(surface);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);

    // Margins back to 0: the frame goes with them.
    EXPECT_EQ(picker->SetNonClientMargins(RECT{0, 0, 0, 0}).right, 2);
    picker->GetClientRect(&c);
    EXPECT_EQ(c.right, w.right - w.left);
}

TEST_F(DateTimeCtrl, TheFontIsReplacedAndGivenToThePicker) {
    Make(DTS_SHORTDATEFORMAT);
    LOGFONT font{};
    font.lfHeight = -12;
    picker->SetDateTimeFont(font, false);
    HFONT first = picker->GetDateTimeFont();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(reinterpret_cast<HFONT>(picker->SendMessage(WM_GETFONT)), first);
    font.lfHeight = -16;
    picker->SetDateTimeFont(font, true);
    EXPECT_NE(picker->GetDateTimeFont(), nullptr);
    EXPECT_EQ(reinterpret_cast<HFONT>(picker->SendMessage(WM_GETFONT)), picker->GetDateTimeFont());
}

TEST_F(DateTimeCtrl, RecordsThatCannotMakeOrFindTheWindowAnswerFalse) {
    QZDateTimeDesign record;
    record.options = QZDTC_OPTION_SUBCLASS | QZDTC_OPTION_INIT;
    record.designer[5] = kPickerId;
    record.flags = QZDTC_FLAG_CUSTOMDROPDOWN;
    CQZ_DateTimeCtrl refused;
    EXPECT_FALSE(refused.ApplyDateTimeTemplate(nullptr, &record));
    EXPECT_FALSE(refused.ApplyDateTimeTemplate(&parent, nullptr));
    EXPECT_FALSE(refused.ApplyDateTimeTemplate(&parent, &record)) << "no item of that id";
    EXPECT_EQ(refused.GetCustomFlags(), 0u) << "the steps after it did not run";
    record.options = QZDTC_OPTION_INIT;
    EXPECT_FALSE(refused.ApplyDateTimeTemplate(&parent, &record)) << "neither made nor subclassed";

    // The dialog's own picker item, subclassed and moved.
    ::CreateWindowEx(0, DATETIMEPICK_CLASS, "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, parent.m_hWnd,
                     reinterpret_cast<HMENU>(static_cast<intptr_t>(kPickerId)), nullptr, nullptr);
    record.options = QZDTC_OPTION_SUBCLASS | QZDTC_OPTION_MOVEWINDOW | QZDTC_OPTION_INIT;
    record.designer[0] = 20, record.designer[1] = 30, record.designer[2] = 160, record.designer[3] = 52;
    CQZ_DateTimeCtrl subclassed;
    ASSERT_TRUE(subclassed.ApplyDateTimeTemplate(&parent, &record));
    EXPECT_EQ(subclassed.m_hWnd, ::GetDlgItem(parent.m_hWnd, kPickerId));
    RECT r{};
    subclassed.GetWindowRect(&r);
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.bottom, 52);
    EXPECT_NE(subclassed.GetDropDownButton().m_hWnd, nullptr);
}

}  // namespace date_time_ctrl_test
