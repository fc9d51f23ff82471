// A simple control with a fake drawing object: the four looks painted from
// a kept face into a real render context, invalidated by design setters and
// the state event but not by the text event.
#include <gtest/gtest.h>

#include <vector>

#include "gui/controls/simple_control.h"
#include "gui/drawing/control_gui_base.h"
#include "gui/rendering/memory_render_context.h"
#include "platform/desktop/controls.h"

namespace control_drawing_test {

// Paints each look as one colour; counts the paints that really happen.
class FakeDrawing : public CQZ_ControlGUIBase, public CQZPropertyChangedListener {
public:
    // These are the values behind the base's accessors. The test reads them directly to see that a
    // property set through the base class arrives here.
    struct Design {
        uint8_t alpha = 255;
        RGBAColor<short> color{0, 0, 0, 255};
        CQZRect<int> offset{};
        uint32_t format = 0;
    };

    void Invalidate(CQZ_ControlBase&) override { valid_ = false; }
    bool IsFaceValid() const override { return valid_; }
    void ShowNormal(IQZMemoryRC& rc, CQZ_ControlBase& c) override { Paint(rc, c, RGB(10, 0, 0)); }
    void ShowDisabled(IQZMemoryRC& rc, CQZ_ControlBase& c) override { Paint(rc, c, RGB(20, 0, 0)); }
    void ShowHover(IQZMemoryRC& rc, CQZ_ControlBase& c) override { Paint(rc, c, RGB(30, 0, 0)); }
    void ShowPressed(IQZMemoryRC& rc, CQZ_ControlBase& c) override { Paint(rc, c, RGB(40, 0, 0)); }
    uint8_t GetAlpha() const override { return design.alpha; }
    // The assignment is itself the argument, so the value is stored before Change marks the face
    // as outdated. There is no comparison with the old value, so setting an equal one outdates the
    // face too. The other setters work the same way.
    void SetAlpha(uint8_t alpha) override { Change(design.alpha = alpha); }
    RGBAColor<short> GetColor() const override { return design.color; }
    void SetColor(short r, short g, short b, short a) override { Change(design.color = {r, g, b, a}); }
    CQZRect<int> GetOffset() const override { return design.offset; }
    void SetOffset(int l, int t, int r, int b) override { Change(design.offset = {l, t, r, b}); }
    uint32_t GetFormat() const override { return design.format; }
    void SetFormat(uint32_t format) override { Change(design.format = format); }
    // Only the state event changes the look.
    void OnPropertyChanged(CQZ_Sender*, int32_t event) override {
        // Other events, such as the one for a new text, fall through and leave the kept face
        // valid.
        if (event == kDesignStateChanged) valid_ = false;
    }

    Design design;
    int paints = 0;

private:
    // The argument has done its work by the time it gets here. The template lets one helper take
    // the result of an assignment of whatever type the setter stores.
    template <typename T>
    void Change(const T&) { valid_ = false; }
    void Paint(IQZMemoryRC& rc, CQZ_ControlBase& control, COLORREF color) {
        // A valid face ends the call whichever look is asked for. After ShowNormal, a ShowDisabled
        // without an invalidation in between therefore leaves the colour 10 in the context, not
        // 20.
        if (valid_) return;
        const CQZSize<int> size = control.GetSize();
        // The fill starts at the origin of the context and not at the control's place in its
        // parent, so an 8 by 4 control covers 0..7 by 0..3.
        const RECT all{0, 0, size.cx, size.cy};
        // The brush belongs to this call and must be deleted after the fill, or each paint would
        // leak a GDI object.
        HBRUSH brush = ::CreateSolidBrush(color);
        ::FillRect(rc.GetDC()->GetSafeHdc(), &all, brush);
        ::DeleteObject(brush);
        // Counted past the early return, so calls answered by the kept face do not show in the
        // number.
        ++paints;
        valid_ = true;
    }
    bool valid_ = false;
};

// Tells which property went.
class Gone : public IPropertyListener {
public:
    // The log is borrowed and has to outlive this listener. The index is what tells the entries
    // apart afterwards.
    Gone(std::vector<int>* log, int index) : log_(log), index_(index) {}
    void OnPropertyDestroyed() override { log_->push_back(index_); }

private:
    std::vector<int>* log_;
    int index_;
};

// The fixture ties a control to a drawing object in both directions: the drawing listens to the
// control's events, and Paint hands the control to the drawing.
class ControlDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        ASSERT_TRUE(parent_.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
        ASSERT_TRUE(control_.Create("", WS_CHILD | WS_VISIBLE, RECT{0, 0, 8, 4}, &parent_, 5));
        // The drawing is attached once the window exists, so events from here on can outdate its
        // face.
        control_.AddListener(&drawing_);
        context_.SetSize(8, 4);
    }
    void TearDown() override {
        // Members are destroyed in reverse order, so drawing_ goes before control_. Taking the
        // listener off here keeps the control from holding a dead one.
        control_.RemoveListener(&drawing_);
        parent_.DestroyWindow();
    }
    // One paint of the control: the look chosen by the caller.
    uint32_t Paint(void (CQZ_ControlGUIBase::*look)(IQZMemoryRC&, CQZ_ControlBase&)) {
        // The look is a pointer to a member of the base, yet the call through it is virtual and
        // ends in FakeDrawing's override.
        context_.BeginDraw(nullptr);
        (drawing_.*look)(context_, control_);
        context_.EndDraw();
        // The mask drops the top byte. Red sits in bits 16 to 23 of a pixel but in the low byte of
        // a COLORREF, so RGB(10, 0, 0) reads back as 0x0A0000, which is 10 << 16.
        return context_.Pixels()[0] & 0xFFFFFF;
    }
    CWnd parent_;
    CQZ_SimpleControl control_;
    FakeDrawing drawing_;
    CQZControlRC context_;
};

TEST_F(ControlDrawing, EachLookIsPaintedOnceUntilSomethingInvalidatesIt) {
    const struct {
        void (CQZ_ControlGUIBase::*look)(IQZMemoryRC&, CQZ_ControlBase&);
        uint32_t red;
    } looks[] = {{&CQZ_ControlGUIBase::ShowNormal, 10},
                 {&CQZ_ControlGUIBase::ShowDisabled, 20},
                 {&CQZ_ControlGUIBase::ShowHover, 30},
                 {&CQZ_ControlGUIBase::ShowPressed, 40}};
    for (const auto& l : looks) {
        // The face of the previous row is still valid at this point. Without this call the second
        // row would read 10 instead of 20.
        drawing_.Invalidate(control_);
        const int before = drawing_.paints;
        EXPECT_EQ(Paint(l.look), l.red << 16) << l.red;
        EXPECT_EQ(Paint(l.look), l.red << 16) << l.red;  // the kept face
        EXPECT_EQ(drawing_.paints, before + 1) << l.red;
        EXPECT_TRUE(drawing_.IsFaceValid());
    }

    // Through the base's properties: the concrete accessors, which outdate the face.
    CQZ_ControlGUIBase& base = drawing_;
    base.propFormat.Set(0x25);
    EXPECT_EQ(drawing_.design.format, 0x25u);
    EXPECT_EQ(base.propFormat.Get(), 0x25u);
    EXPECT_FALSE(drawing_.IsFaceValid());
    // Painting makes the face valid again, so the check after the next three setters speaks about
    // them and not about the format.
    Paint(&CQZ_ControlGUIBase::ShowNormal);
    base.propColor.Set(RGBAColor<short>{1, 2, 3, 4});
    EXPECT_EQ(base.propColor.Get(), (RGBAColor<short>{1, 2, 3, 4}));
    base.propOffset.Set(CQZRect<int>{1, 2, 3, 4});
    EXPECT_EQ(drawing_.design.offset, (CQZRect<int>{1, 2, 3, 4}));
    base.propAlpha.Set(7);
    EXPECT_EQ(base.propAlpha.Get(), 7);
    EXPECT_FALSE(drawing_.IsFaceValid());
    // Starts the event part from a valid face. Otherwise the paint after SetText would count and
    // the comparison with before would fail.
    Paint(&CQZ_ControlGUIBase::ShowNormal);

    // The control's events: the state repaints, a text does not.
    const int before = drawing_.paints;
    control_.SetText("text");
    Paint(&CQZ_ControlGUIBase::ShowNormal);
    EXPECT_EQ(drawing_.paints, before);
    // Disabling the window raises the state event, which outdates the face. The next paint then
    // shows 20 and adds exactly one to the count.
    control_.EnableWindow(FALSE);
    EXPECT_EQ(Paint(&CQZ_ControlGUIBase::ShowDisabled), 20u << 16);
    EXPECT_EQ(drawing_.paints, before + 1);
}

TEST(ControlGuiBase, DestructionTellsEachObserverOnceLastPropertyFirst) {
    // The log and the four listeners stand outside the inner block, so they are still alive when
    // the drawing's properties report their end.
    std::vector<int> gone;
    Gone alpha(&gone, 0), color(&gone, 1), offset(&gone, 2), format(&gone, 3);
    {
        FakeDrawing drawing;
        drawing.propAlpha.AddListener(&alpha);
        drawing.propColor.AddListener(&color);
        drawing.propOffset.AddListener(&offset);
        drawing.propFormat.AddListener(&format);
    }
    // C++ destroys members in reverse order of declaration, so the format (3) reports first and
    // the alpha (0) last. Four entries also mean that no listener was told twice.
    EXPECT_EQ(gone, (std::vector<int>{3, 2, 1, 0}));
}

}  // namespace control_drawing_test
