// The real control classes reach the designer's class services.
#include <gtest/gtest.h>

#include <memory>

#include "gui/controls/edit/edit_control.h"
#include "gui/controls/install/gui_controls.h"
#include "gui/controls/progress/progress_ctrl.h"
#include "gui/controls/scrollbar/scroll_bar.h"
#include "gui/controls/simple_control.h"
#include "gui/controls/uni_button.h"
#include "gui/valuecontrols/color_wheel.h"
#include "gui/valuecontrols/fader.h"
#include "gui/valuecontrols/knob.h"
#include "gui/valuecontrols/peak_meter_ctrl.h"
#include "gui/valuecontrols/point_field.h"
#include "platform/desktop/controls.h"

namespace gui_controls_test {

// A bare top-level window stands in as the dialog, since the class services need nothing more than
// a parent for the controls.
class Dialog : public CWnd {
public:
    bool Make() { return CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr); }
};

class GuiControls : public ::testing::Test {
protected:
    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        ASSERT_TRUE(dialog_.Make());
        // Installed anew for each test and taken out again in TearDown, so a test finds the real
        // classes registered when it begins.
        ASSERT_TRUE(InstallGuiControls());
    }
    void TearDown() override {
        UninstallGuiControls();
        dialog_.DestroyWindow();
    }
    // The class's control as the designer makes it from the name it reads.
    template <class Control>
    static Control* Made(std::unique_ptr<CWnd>& made, const char* readName, const char* className) {
        // The name is first resolved, then the control is constructed without a window. The
        // caller's made owns the object and the returned pointer merely views it; it is null if
        // the object is of another class. EXPECT is used because ASSERT needs a function returning
        // void.
        IControlClassServices& services = GetControlClassServices();
        EXPECT_EQ(services.CanonicalClassName(readName), className);
        made.reset(services.Construct(className));
        return dynamic_cast<Control*>(made.get());
    }
    // A build that creates the window at rect from the record.
    static QZControlBuild Created(const RECT& rect, const void* record) {
        // The build carries the record's address, not a typed copy. The record must therefore
        // match the class it is applied to and still exist when ApplyTemplate runs.
        QZControlBuild build;
        build.create = true;
        build.hasPosition = true;
        build.position = rect;
        build.record = record;
        return build;
    }
    Dialog dialog_;
};

TEST_F(GuiControls, TheSimpleControlIsMadeOnAStaticCreatedOrSubclassed) {
    IControlClassServices& services = GetControlClassServices();
    // SetUp has installed the classes already, so a second call answers false.
    EXPECT_FALSE(InstallGuiControls());  // once
    EXPECT_EQ(services.CanonicalClassName("cqz_simplecontrol"), kSimpleControlClassName);

    std::unique_ptr<CWnd> made(services.Construct(kSimpleControlClassName));
    auto* created = dynamic_cast<CQZ_SimpleControl*>(made.get());
    ASSERT_NE(created, nullptr);
    // hasPosition is not set here, yet the rectangle counts: a created window is placed by it, as
    // the position and size checks below show.
    QZControlBuild build;
    build.create = true;
    build.style = WS_VISIBLE;
    build.position = RECT{10, 20, 110, 60};
    build.text = "Made";
    ASSERT_TRUE(services.ApplyTemplate(created, kSimpleControlClassName, &dialog_, 300, build));
    char className[32] = {};
    ::GetClassName(created->m_hWnd, className, sizeof className);
    EXPECT_STREQ(className, "Static");
    EXPECT_EQ(created->GetPosition(), (CQZPoint<int>{10, 20}));
    // The rectangle's edges are 10, 20, 110 and 60, which makes 100 by 40.
    EXPECT_EQ(created->GetSize(), (CQZSize<int>{100, 40}));
    EXPECT_STREQ(created->GetText(), "Made");
    EXPECT_EQ(created->GetId(), 300u);

    // For a child window the menu argument of CreateWindowEx is its id. That id, 301, is how the
    // item is found for subclassing.
    HWND item = ::CreateWindowEx(0, "Static", "Item", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, dialog_.m_hWnd,
                                 reinterpret_cast<HMENU>(static_cast<intptr_t>(301)), nullptr, nullptr);
    ASSERT_NE(item, nullptr);
    CQZ_SimpleControl subclassed;
    // Without create, the services look for an existing child with the given id. hasPosition makes
    // them move it, here from 0, 0 to 5, 5.
    QZControlBuild onItem;
    onItem.hasPosition = true;
    onItem.position = RECT{5, 5, 25, 15};
    ASSERT_TRUE(services.ApplyTemplate(&subclassed, kSimpleControlClassName, &dialog_, 301, onItem));
    // The same handle shows that the existing window was taken over and no second one was made. It
    // also keeps its own text, as the build gives none.
    EXPECT_EQ(subclassed.m_hWnd, item);
    EXPECT_STREQ(subclassed.GetText(), "Item");
    EXPECT_EQ(subclassed.GetPosition(), (CQZPoint<int>{5, 5}));

    // Refusals: a missing item, an item that has its object already, a control of another class.
    CQZ_SimpleControl orphan;
    EXPECT_FALSE(services.ApplyTemplate(&orphan, kSimpleControlClassName, &dialog_, 999, QZControlBuild{}));
    // Item 301 still belongs to subclassed, and a window cannot have two control objects.
    EXPECT_FALSE(services.ApplyTemplate(&orphan, kSimpleControlClassName, &dialog_, 301, QZControlBuild{}));
    CWnd plain;
    EXPECT_FALSE(services.ApplyTemplate(&plain, kSimpleControlClassName, &dialog_, 302, build));
    EXPECT_FALSE(services.ApplyTemplate(&orphan, kSimpleControlClassName, nullptr, 302, build));
    // None of the refusals may leave a window attached to the object.
    EXPECT_EQ(orphan.m_hWnd, nullptr);
}

TEST_F(GuiControls, PointFieldsAndColourWheelsAreMadeFromTheirEntries) {
    IControlClassServices& services = GetControlClassServices();
    // The two names differ from the registered ones in case alone, one in lower and one in upper
    // case, and both must resolve.
    EXPECT_EQ(services.CanonicalClassName("cqz_pointfield"), kPointFieldClassName);
    EXPECT_EQ(services.CanonicalClassName("CQZ_COLORWHEEL"), kColorWheelClassName);

    std::unique_ptr<CWnd> madeField(services.Construct(kPointFieldClassName));
    auto* field = dynamic_cast<CQZ_PointField*>(madeField.get());
    ASSERT_NE(field, nullptr);
    QZControlBuild build;
    build.create = true;
    build.hasPosition = true;
    build.position = RECT{10, 20, 110, 70};
    // No record is set in this build: a point field can be made from the entry's rectangle alone.
    ASSERT_TRUE(services.ApplyTemplate(field, kPointFieldClassName, &dialog_, 310, build));
    EXPECT_EQ(field->GetDlgCtrlID(), 310);
    EXPECT_EQ(field->GetSize(), (CQZSize<int>{100, 50}));

    std::unique_ptr<CWnd> madeWheel(services.Construct(kColorWheelClassName));
    auto* wheel = dynamic_cast<CQZ_ColorWheel*>(madeWheel.get());
    ASSERT_NE(wheel, nullptr);
    QZColorWheelDesign design;  // as its template filled it
    design.options = QZCW_OPT_INIT | QZCW_OPT_SET_L_VALUE;
    design.flags = QZCW_FLG_ANTIALIASED_BACKGROUND;
    // A quarter is exact in binary, so the brightness can be compared without a tolerance.
    design.lightness = 0.25f;
    // The build is reused, so create and hasPosition still hold. The rectangle is 184 - 120 = 64
    // pixels square, which is also the wheel's width.
    build.position = RECT{120, 20, 184, 84};
    build.record = &design;
    ASSERT_TRUE(services.ApplyTemplate(wheel, kColorWheelClassName, &dialog_, 311, build));
    EXPECT_EQ(wheel->GetSize(), (CQZSize<int>{64, 64}));
    EXPECT_EQ(wheel->GetBrightness(), 0.25f);
    EXPECT_EQ(wheel->GetWheelWidth(), 64);

    // A control of the other class, or no parent, is refused.
    EXPECT_FALSE(services.ApplyTemplate(wheel, kPointFieldClassName, &dialog_, 312, build));
    CQZ_PointField orphan(nullptr, nullptr, nullptr);
    EXPECT_FALSE(services.ApplyTemplate(&orphan, kPointFieldClassName, nullptr, 312, build));
    // Turns the same build into a subclassing one. The dialog has no child 999, so it fails
    // although a parent is given.
    build.create = false;
    EXPECT_FALSE(services.ApplyTemplate(&orphan, kPointFieldClassName, &dialog_, 999, build));
    EXPECT_EQ(orphan.m_hWnd, nullptr);
}

// The designer's fader: its record's range (100) and position (50) as the
// designer sets them, its flags and thumb settings; a failing window step
// answers false and keeps the fader windowless.
TEST_F(GuiControls, FadersAreMadeFromTheirRecords) {
    IControlClassServices& services = GetControlClassServices();
    EXPECT_EQ(services.CanonicalClassName("cqz_fader"), kFaderClassName);
    std::unique_ptr<CWnd> made(services.Construct(kFaderClassName));
    auto* fader = dynamic_cast<CQZ_Fader*>(made.get());
    ASSERT_NE(fader, nullptr);
    QZFaderDesign design;
    // The options say which parts of the record are filled in, here the thumb margins and the
    // smallest thumb size. The flags are the fader's own style.
    design.options = QZF_OPT_INIT | QZF_OPT_THUMBMARGINS | QZF_OPT_MINTHUMBSIZE;
    design.flags = QZF_HORIZONTAL | QZF_ACCEPT_TBMESSAGES;
    design.range = 100;
    design.position = 50;
    design.thumbMargins = RECT{2, 0, 2, 0};
    design.minThumbSize = 12;
    QZControlBuild build;
    build.create = true;
    build.hasPosition = true;
    build.position = RECT{10, 20, 130, 40};
    build.record = &design;
    ASSERT_TRUE(services.ApplyTemplate(fader, kFaderClassName, &dialog_, 320, build));
    EXPECT_EQ(fader->GetDlgCtrlID(), 320);
    EXPECT_EQ(fader->GetSize(), (CQZSize<int>{120, 20}));
    // The values are asked for with trackbar messages, which the record's QZF_ACCEPT_TBMESSAGES
    // flag provides for. So the test covers the record's range and position as well as that
    // message path.
    EXPECT_EQ(::SendMessage(fader->m_hWnd, TBM_GETPOS, 0, 0), 50);
    EXPECT_EQ(::SendMessage(fader->m_hWnd, TBM_GETRANGEMAX, 0, 0), 100);
    EXPECT_EQ(fader->GetThumbMargins().left, 2);

    CQZ_Fader orphan;
    // These two calls go to the control directly and not through the services: a missing record
    // and a missing parent are each answered with 0.
    EXPECT_EQ(orphan.ApplyTemplate(&dialog_, 321, nullptr), 0);
    EXPECT_EQ(orphan.ApplyTemplate(nullptr, 321, &design), 0);
    build.create = false;
    EXPECT_FALSE(services.ApplyTemplate(&orphan, kFaderClassName, &dialog_, 999, build)) << "no item to subclass";
    EXPECT_EQ(orphan.m_hWnd, nullptr);
    EXPECT_EQ(orphan.GetPos(), 0) << "Init never ran";
}

// The designer's level meter: its window, flags, range and recoil from the
// record, its levels shown by its drawing object.
TEST_F(GuiControls, PeakMetersAreMadeFromTheirRecords) {
    IControlClassServices& services = GetControlClassServices();
    EXPECT_EQ(services.CanonicalClassName("cqz_peakmeterctrl"), kPeakMeterClassName);
    std::unique_ptr<CWnd> made(services.Construct(kPeakMeterClassName));
    auto* meter = dynamic_cast<CQZ_PeakMeterCtrl*>(made.get());
    ASSERT_NE(meter, nullptr);
    QZPeakMeterDesign design;
    design.options = QZPM_OPT_INIT | QZPM_OPT_HIGHLOWPOS;
    design.flags = QZP_TIMED_RECOIL;
    design.range = 30.0f;
    design.highLevel = -6;
    QZControlBuild build;
    build.create = true;
    build.hasPosition = true;
    // The meter is 90 wide and 10 high. Its flags do not include QZP_HORIZONTAL, so the bar's
    // length is measured along the height.
    build.position = RECT{0, 70, 90, 80};
    build.record = &design;
    ASSERT_TRUE(services.ApplyTemplate(meter, kPeakMeterClassName, &dialog_, 330, build));
    EXPECT_EQ(meter->GetDlgCtrlID(), 330);
    EXPECT_EQ(meter->GetSize(), (CQZSize<int>{90, 10}));
    EXPECT_EQ(meter->GetHighLevel(), -6);
    EXPECT_TRUE(meter->IsTimerRunning());  // Init ran with the record's flags
    EXPECT_FLOAT_EQ(meter->GetMeterRange(), 30.0f);
    EXPECT_FLOAT_EQ(meter->SetChannelLevel(10.0f, false, 0, true), 10.0f);
    // The exact length is 10 * 10 / 30, about 3.33, and the fraction is dropped.
    EXPECT_EQ(meter->GetDrawingObject()->GetBarLength(0), 3);  // 10 of 30 on a 10-pixel meter

    CQZ_PeakMeterCtrl orphan;
    build.create = false;
    EXPECT_FALSE(services.ApplyTemplate(&orphan, kPeakMeterClassName, &dialog_, 999, build)) << "no item to subclass";
    EXPECT_EQ(orphan.m_hWnd, nullptr);
}

// The designer's knob: made from its record at the entry's rectangle, with
// the record's range and value and its plain drawing object.
TEST_F(GuiControls, KnobsAreMadeFromTheirRecords) {
    std::unique_ptr<CWnd> made;
    auto* knob = Made<CQZ_Knob>(made, "cqz_knob", kKnobClassName);
    ASSERT_NE(knob, nullptr);
    QZKnobDesign design;
    design.options = QZK_OPT_INIT;
    design.flags = QZK_360DEGREES;
    // The first preset comes back as the maximum and the second as the value, as the checks below
    // show.
    design.presets[0] = 200, design.presets[1] = 20, design.presets[2] = 100;
    IControlClassServices& services = GetControlClassServices();
    ASSERT_TRUE(services.ApplyTemplate(knob, kKnobClassName, &dialog_, 340, Created(RECT{10, 100, 42, 132}, &design)));
    EXPECT_EQ(knob->GetDlgCtrlID(), 340);
    EXPECT_EQ(knob->GetSize(), (CQZSize<int>{32, 32}));
    EXPECT_EQ(knob->GetMaximum(), 200);
    EXPECT_EQ(knob->GetValue(), 20);
    EXPECT_EQ(knob->GetDesignStyle(), QZK_360DEGREES);
    ASSERT_NE(knob->GetDrawingObject(), nullptr);
    EXPECT_FALSE(knob->GetDrawingObject()->IsExtended());
    EXPECT_NE(knob->IsDesignDirty(), 0);

    CQZ_Knob orphan;
    // Created switches create on, so it has to be switched off again to reach the subclassing
    // path.
    QZControlBuild subclass = Created(RECT{0, 0, 10, 10}, &design);
    subclass.create = false;
    EXPECT_FALSE(services.ApplyTemplate(&orphan, kKnobClassName, &dialog_, 999, subclass)) << "no item to subclass";
    EXPECT_EQ(orphan.m_hWnd, nullptr);
}

// The designer's progress bar: a meter built from a meter record, keeping
// its range and position, shown as the level of its first channel.
TEST_F(GuiControls, ProgressBarsAreMadeFromMeterRecords) {
    std::unique_ptr<CWnd> made;
    auto* bar = Made<CQZ_ProgressCtrl>(made, "cqz_progressctrl", kProgressClassName);
    ASSERT_NE(bar, nullptr);
    IControlClassServices& services = GetControlClassServices();
    QZPeakMeterDesign design;
    design.options = QZPM_OPT_INIT;
    // Unlike the level meter above, this one is laid out horizontally, along its 120 pixels.
    design.flags = QZP_HORIZONTAL;
    QZControlBuild build = Created(RECT{0, 90, 120, 100}, &design);
    ASSERT_TRUE(services.ApplyTemplate(bar, kProgressClassName, &dialog_, 340, build));
    EXPECT_EQ(bar->GetDlgCtrlID(), 340);
    EXPECT_EQ(bar->GetSize(), (CQZSize<int>{120, 10}));
    // An empty range is the edge case here. The expected results show it treated as 5..6: the
    // position 9 is limited to 6, and the level is 6 - 5 = 1.
    bar->SetRange32(5, 5);
    // SetPos answers with the position before the call, which is still 0 although the new range
    // starts at 5.
    EXPECT_EQ(bar->SetPos(9), 0);  // the range does not move the position
    EXPECT_EQ(bar->GetPos(), 6);
    ::UpdateWindow(bar->m_hWnd);
    EXPECT_FLOAT_EQ(bar->GetChannelLevel(0), 1.0f);  // 6 above the range's base 5

    CQZ_ProgressCtrl orphan;
    build.create = false;
    EXPECT_FALSE(services.ApplyTemplate(&orphan, kProgressClassName, &dialog_, 999, build)) << "no item to subclass";
    EXPECT_EQ(orphan.m_hWnd, nullptr);
}

// The designer's scroll bar: skinned from its record, the parts made beside
// it with free ids; refused without an item to subclass.
TEST_F(GuiControls, ScrollBarsAreMadeFromTheirRecordsWithTheirParts) {
    IControlClassServices& services = GetControlClassServices();
    EXPECT_EQ(services.CanonicalClassName("cqz_scrollbar"), kScrollBarClassName);
    std::unique_ptr<CWnd> made(services.Construct(kScrollBarClassName));
    auto* bar = dynamic_cast<CQZ_ScrollBar*>(made.get());
    ASSERT_NE(bar, nullptr);
    QZUniButtonDesign button;
    QZFaderDesign fader;
    fader.options = QZF_OPT_INIT;
    fader.flags = QZF_HORIZONTAL;
    QZScrollBarDesign design;
    design.options = QZSB_OPT_INIT | QZSB_OPT_CREATEQZCONTROLS | QZSB_OPT_BUTTONLESS | QZSB_OPT_BUTTONMORE |
                     QZSB_OPT_FADERSCROLL;
    design.flags = QZSB_FLAG_USEQZCONTROLS | QZSB_FLAG_HORIZONTAL;
    // The first two parts take the button record and the third the fader record. Swapping them
    // would hand a part a record of the wrong type, and the untyped pointer would not show it.
    for (int i = 0; i < 3; ++i) {
        design.parts[i].style = WS_CHILD | WS_VISIBLE;
        design.parts[i].rect = RECT{0, 0, 12, 12};
        design.parts[i].design = i < 2 ? static_cast<const void*>(&button) : static_cast<const void*>(&fader);
    }
    QZControlBuild build;
    build.create = true;
    build.hasPosition = true;
    build.position = RECT{10, 50, 160, 62};
    build.record = &design;
    ASSERT_TRUE(services.ApplyTemplate(bar, kScrollBarClassName, &dialog_, 330, build));
    EXPECT_EQ(bar->GetDlgCtrlID(), 330);
    // The bar's own window stays hidden; the buttons and the fader made beside it are what the
    // user sees.
    EXPECT_FALSE(::IsWindowVisible(bar->m_hWnd));
    ASSERT_NE(bar->GetFader(), nullptr);
    RECT f{};
    ::GetWindowRect(bar->GetFader()->m_hWnd, &f);
    // The bar is 160 - 10 = 150 wide. Each button takes 12, which leaves 126 for the fader.
    EXPECT_EQ(f.right - f.left, 150 - 2 * 12);
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    info.nMax = 99;
    // The range 0..99 has 100 units and a page covers 25 of them, so the last position that still
    // shows a full page is 75. That becomes the fader's maximum, while the position 10 is passed
    // on unchanged.
    info.nPage = 25;
    info.nPos = 10;
    bar->SetScrollInfo(&info, TRUE);
    EXPECT_EQ(bar->GetFader()->GetMax(), 75);
    EXPECT_EQ(bar->GetFader()->GetPos(), 10);

    CQZ_ScrollBar orphan;
    build.create = false;
    EXPECT_FALSE(services.ApplyTemplate(&orphan, kScrollBarClassName, &dialog_, 999, build)) << "no item to subclass";
    EXPECT_EQ(orphan.m_hWnd, nullptr);
    // A control of another class is refused by its type, although it could carry a window just as
    // well.
    CQZ_SimpleControl notABar;
    EXPECT_FALSE(services.ApplyTemplate(&notABar, kScrollBarClassName, &dialog_, 331, build));
}

// The designer's edit: a numeric edit made from its record at the entry's
// place; refused without an item to subclass.
TEST_F(GuiControls, EditsAreMadeFromTheirRecords) {
    IControlClassServices& services = GetControlClassServices();
    EXPECT_EQ(services.CanonicalClassName("cqz_edit"), kEditClassName);
    std::unique_ptr<CWnd> made(services.Construct(kEditClassName));
    auto* edit = dynamic_cast<CQZ_Edit*>(made.get());
    ASSERT_NE(edit, nullptr);
    QZEditDesign design;
    design.options = QZE_OPT_INIT;
    design.flags = QZE_FLOAT_EDIT;
    // The record's step and bounds are seen at work below: the maximum limits the value read back,
    // and the step is what IncrementText adds.
    design.step = 0.5f, design.minimum = 0.0f, design.maximum = 10.0f;
    QZControlBuild build;
    build.create = true;
    build.hasPosition = true;
    build.position = RECT{10, 80, 90, 100};
    build.record = &design;
    ASSERT_TRUE(services.ApplyTemplate(edit, kEditClassName, &dialog_, 340, build));
    EXPECT_EQ(edit->GetDlgCtrlID(), 340);
    EXPECT_TRUE(edit->IsNumeric());
    edit->SetValue(12.0);
    ::SetWindowText(edit->m_hWnd, "12");
    // The text says 12, but the value read from it is limited to the record's maximum of 10.
    EXPECT_EQ(edit->GetValue(), 10.0);
    // One step of 0.5 takes 3 to 3.5, and the result is written with two decimals.
    EXPECT_EQ(edit->IncrementText("3", 8), "3.50");

    CQZ_Edit orphan;
    build.create = false;
    EXPECT_FALSE(services.ApplyTemplate(&orphan, kEditClassName, &dialog_, 999, build)) << "no item to subclass";
    EXPECT_EQ(orphan.m_hWnd, nullptr);
    CQZ_SimpleControl notAnEdit;
    EXPECT_FALSE(services.ApplyTemplate(&notAnEdit, kEditClassName, &dialog_, 341, build));
}

TEST_F(GuiControls, OtherClassesGoToTheServicesBeforeAndComeBackAtTheEnd) {
    IControlClassServices& installed = GetControlClassServices();
    EXPECT_EQ(installed.CanonicalClassName("cqz_unibutton"), "CQZ_UniButton");
    // An unknown name gives an empty string, so callers can tell it from a class that is served.
    EXPECT_EQ(installed.CanonicalClassName("NoSuchClass"), "");
    std::unique_ptr<CWnd> button(installed.Construct("CQZ_UniButton"));
    EXPECT_NE(dynamic_cast<CQZ_UniButton*>(button.get()), nullptr);
    // A control of another class is refused, not built as a button.
    CQZ_SimpleControl notAButton;
    QZControlBuild build;
    build.create = true;
    EXPECT_FALSE(installed.ApplyTemplate(&notAButton, "CQZ_UniButton", &dialog_, 310, build));
    EXPECT_EQ(notAButton.m_hWnd, nullptr);
    // The build has neither a record nor a position; for this class, create is enough to get a
    // window.
    ASSERT_TRUE(installed.ApplyTemplate(button.get(), "CQZ_UniButton", &dialog_, 311, build));
    char cls[16] = {};
    ::GetClassName(button->m_hWnd, cls, sizeof cls);
    EXPECT_STREQ(cls, "Button");
    UninstallGuiControls();
    EXPECT_FALSE(AreGuiControlsInstalled());
    // The services are fetched again because the earlier reference belongs to the installed state.
    // The simple control's name is no longer known to them.
    EXPECT_EQ(GetControlClassServices().CanonicalClassName(kSimpleControlClassName), "");
    // Unlike the second call in the first test, this one succeeds, because the classes were taken
    // out in between. It also leaves them installed for TearDown to remove.
    ASSERT_TRUE(InstallGuiControls());
}

}  // namespace gui_controls_test
