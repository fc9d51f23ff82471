#include "gui/designs/designer_fields.h"

#include <cstring>

#include "gui/designs/list_control_designs.h"
#include "gui/designs/static_design.h"
#include "gui/designs/uni_button_design.h"
#include "gui/designs/value_control_designs.h"
#include "platform/text/utf8.h"

namespace {

constexpr QZDesignerBits kCreateTwo{2, 1, 8};      // create 2, subclass 1, position 8
constexpr QZDesignerBits kCreateTwoPosFour{2, 1, 4};
constexpr QZDesignerBits kCreateOne{1, 2, 4};      // the records that carry their parent and id
constexpr QZDesignerBits kCreateOnePosEight{1, 2, 8};

}  // namespace

QZDesignerFieldView::QZDesignerFieldView(const std::string& className, void* record) {
    if (record == nullptr) return;
    // Records whose designer words are style, left, top, right, bottom (and the id).
    auto words = [&](uint32_t* options, uint32_t* designer, bool withId, const QZDesignerBits& bits) {
        bits_ = bits;
        options_ = options;
        style_ = &designer[0];
        rectWords_ = &designer[1];
        if (withId) id_ = &designer[5];
    };
    if (className == "CQZ_UniButton") {
        auto* d = static_cast<QZUniButtonDesign*>(record);
        bits_ = kCreateTwo;
        options_ = &d->options;
        id_ = &d->id;
        rect_ = &d->position;
        text_ = d->text;
        textSize_ = sizeof d->text;
    } else if (className == "CQZ_Static") {
        auto* d = static_cast<QZStaticDesign*>(record);
        words(&d->options, d->designer, true, kCreateTwo);
        text_ = d->text;
        textSize_ = sizeof d->text;
    } else if (className == "CQZ_ColorFrame") {
        auto* d = static_cast<QZColorFrameDesign*>(record);
        words(&d->options, d->designer, false, kCreateTwoPosFour);
        text_ = d->caption;
        textSize_ = sizeof d->caption;
    } else if (className == "CQZ_Fader") {
        auto* d = static_cast<QZFaderDesign*>(record);
        words(&d->options, d->designer, true, kCreateTwo);
    } else if (className == "CQZ_ComboBox") {
        auto* d = static_cast<QZComboBoxDesign*>(record);
        bits_ = kCreateTwoPosFour;
        options_ = &d->options;
        style_ = &d->style;
        rect_ = &d->position;
    } else if (className == "CQZ_ListBox") {
        auto* d = static_cast<QZListBoxDesign*>(record);
        words(&d->options, d->designer, false, kCreateTwoPosFour);
    } else if (className == "CQZ_PeakMeterCtrl") {
        auto* d = static_cast<QZPeakMeterDesign*>(record);
        words(&d->options, d->designer, false, kCreateTwoPosFour);
    } else if (className == "CQZ_ScrollBar") {
        auto* d = static_cast<QZScrollBarDesign*>(record);
        words(&d->options, d->designer, false, kCreateTwoPosFour);
    } else if (className == "CQZ_SpinButtonCtrl") {
        auto* d = static_cast<QZSpinButtonDesign*>(record);
        words(&d->options, d->designer, false, kCreateTwoPosFour);
    } else if (className == "CQZ_RichEditCtrlEx") {
        auto* d = static_cast<QZRichEditDesign*>(record);
        words(&d->options, d->designer, false, kCreateTwoPosFour);
    } else if (className == "CQZ_Knob") {
        auto* d = static_cast<QZKnobDesign*>(record);
        words(&d->options, d->designer, false, kCreateTwoPosFour);
    } else if (className == "CQZ_Edit") {
        auto* d = static_cast<QZEditDesign*>(record);
        words(&d->options, d->designer, false, kCreateTwoPosFour);
    } else if (className == "CQZ_DateTimeCtrl") {
        auto* d = static_cast<QZDateTimeDesign*>(record);
        bits_ = kCreateOne;
        options_ = &d->options;
        rectWords_ = &d->designer[0];
        id_ = &d->designer[5];
    } else if (className == "CQZ_FarbTafelCtrl") {
        auto* d = static_cast<QZColorTableDesign*>(record);
        bits_ = kCreateOne;
        options_ = &d->options;
        rectWords_ = &d->designer[0];
        id_ = &d->designer[5];
    } else if (className == "CQZ_ColorWheel") {
        auto* d = static_cast<QZColorWheelDesign*>(record);
        bits_ = kCreateOnePosEight;
        options_ = &d->options;
    }
}

void QZDesignerFieldView::SetOptionBits(uint32_t bits) {
    if (options_ != nullptr) *options_ |= bits;
}

void QZDesignerFieldView::ClearOptionBits(uint32_t bits) {
    if (options_ != nullptr) *options_ &= ~bits;
}

void QZDesignerFieldView::SetStyle(uint32_t style) {
    if (style_ != nullptr) *style_ = style;
}

RECT QZDesignerFieldView::Rect() const {
    if (rect_ != nullptr) return *rect_;
    if (rectWords_ == nullptr) return RECT{0, 0, 0, 0};
    return RECT{static_cast<int32_t>(rectWords_[0]), static_cast<int32_t>(rectWords_[1]),
                static_cast<int32_t>(rectWords_[2]), static_cast<int32_t>(rectWords_[3])};
}

void QZDesignerFieldView::SetRect(const RECT& r) {
    if (rect_ != nullptr) *rect_ = r;
    if (rectWords_ == nullptr) return;
    rectWords_[0] = static_cast<uint32_t>(r.left);
    rectWords_[1] = static_cast<uint32_t>(r.top);
    rectWords_[2] = static_cast<uint32_t>(r.right);
    rectWords_[3] = static_cast<uint32_t>(r.bottom);
}

void QZDesignerFieldView::SetId(int id) {
    if (id_ != nullptr) *id_ = static_cast<uint32_t>(id);
}

void QZDesignerFieldView::SetText(const std::string& text) {
    if (text_ == nullptr || textSize_ == 0) return;
    const size_t n = plat::Utf8CutPoint(text, textSize_ - 1);
    std::memcpy(text_, text.data(), n);
    text_[n] = '\0';
}
