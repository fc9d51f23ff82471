#include "gui/controls/control_base.h"

#include "platform/afx/wnd.h"

CQZ_ControlBase::CQZ_ControlBase()
    : propId(&self_, &Self::GetId, &Self::SetId),
      propDesignDirty(&self_, &Self::IsDesignDirty),
      propDesignInt(&self_, &Self::GetDesignInt, &Self::SetDesignInt),
      propDesignName(&self_, &Self::GetDesignName, &Self::SetDesignName),
      propStyleEx(&self_, &Self::GetDesignStyleEx, &Self::SetDesignStyleEx),
      propStyle(&self_, &Self::GetDesignStyle, &Self::SetDesignStyle),
      propOptions(&self_, &Self::GetDesignOptions, &Self::SetDesignOptions),
      propState(&self_, &Self::GetDesignState, &Self::SetDesignState),
      propPosition(&self_, &Self::GetPosition, &Self::SetPosition),
      propRect(&self_, &Self::GetDesignRect, &Self::SetDesignRect),
      propSize(&self_, &Self::GetSize, &Self::SetSize),
      propDesignBool(&self_, &Self::GetDesignBool),
      propVisibility(&self_, &Self::GetVisibility, &Self::SetVisibility),
      propAlpha(&self_, &Self::GetAlpha, &Self::SetAlpha),
      propColor(&self_, &Self::GetColor, &Self::SetColor),
      propText(&self_, &Self::GetText, &Self::SetText),
      propSecondColor(&self_, &Self::GetSecondColor, &Self::SetSecondColor),
      propSecondRect(&self_, &Self::GetSecondRect, &Self::SetSecondRect),
      propDesignValue(&self_, &Self::GetDesignValue, &Self::SetDesignValue),
      design_(std::make_shared<QZControlDesignRecord>()) {
    self_ = this;
}

CQZ_ControlBase::~CQZ_ControlBase() = default;

void CQZ_ControlBase::Redraw(int) {
    if (auto* window = dynamic_cast<CWnd*>(this); window != nullptr && window->m_hWnd != nullptr) {
        ::RedrawWindow(window->m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
    }
}

void CQZ_ControlBase::MarkDesignDirty() {
    if (design_) design_->changed = 1;
}

uint32_t CQZ_ControlBase::GetId() const { return design_ ? design_->id : 0xFFFFFFFF; }
void CQZ_ControlBase::SetId(uint32_t id) {
    if (design_) design_->id = id;
}
int32_t CQZ_ControlBase::GetDesignInt() const { return design_ ? design_->designInt : 1; }
void CQZ_ControlBase::SetDesignInt(int32_t value) {
    if (design_) design_->designInt = value;
}
int32_t CQZ_ControlBase::IsDesignDirty() const { return design_ ? design_->changed : 1; }
CString CQZ_ControlBase::GetDesignName() const { return design_ ? design_->name : CString(); }
void CQZ_ControlBase::SetDesignName(CString name) {
    if (design_) design_->name = std::move(name);
}
uint32_t CQZ_ControlBase::GetDesignStyle() const { return design_ ? design_->style : 0; }
void CQZ_ControlBase::SetDesignStyle(uint32_t style) {
    if (design_) design_->style = style;
}
uint32_t CQZ_ControlBase::GetDesignStyleEx() const { return design_ ? design_->styleEx : 0; }
void CQZ_ControlBase::SetDesignStyleEx(uint32_t style) {
    if (design_) design_->styleEx = style;
}
uint32_t CQZ_ControlBase::GetDesignOptions() const { return design_ ? design_->options : 0; }
void CQZ_ControlBase::SetDesignOptions(uint32_t options) {
    if (design_) design_->options = options;
}
uint32_t CQZ_ControlBase::GetDesignState() const { return design_ ? design_->state : 0; }
void CQZ_ControlBase::SetDesignState(uint32_t state) {
    if (!design_ || design_->state == state) return;
    design_->state = state;
    CQZ_Sender sender(static_cast<CQZ_ControlBase*>(this), 0);
    NotifyPropertyChanged(&sender, kDesignStateChanged);
}
CQZPoint<int> CQZ_ControlBase::GetPosition() const { return design_ ? design_->position : CQZPoint<int>{}; }
void CQZ_ControlBase::SetPosition(int x, int y) {
    if (design_) design_->position = CQZPoint<int>{x, y};
}
CQZSize<int> CQZ_ControlBase::GetSize() const { return design_ ? design_->size : CQZSize<int>{}; }
void CQZ_ControlBase::SetSize(int cx, int cy) {
    if (design_) design_->size = CQZSize<int>{cx, cy};
}
CQZRect<int> CQZ_ControlBase::GetDesignRect() const { return design_ ? design_->rect : CQZRect<int>{}; }
void CQZ_ControlBase::SetDesignRect(int left, int top, int right, int bottom) {
    if (design_) design_->rect = CQZRect<int>{left, top, right, bottom};
}
bool CQZ_ControlBase::GetDesignBool() const { return true; }
uint8_t CQZ_ControlBase::GetAlpha() const { return 255; }

RECT CQZ_ControlBase::GetDrawerRect() const {
    const CQZPoint<int> at = GetPosition();
    const CQZSize<int> size = GetSize();
    return RECT{at.x, at.y, at.x + size.cx, at.y + size.cy};
}
void CQZ_ControlBase::SetAlpha(uint8_t) {}
EVisibility CQZ_ControlBase::GetVisibility() const { return design_ ? design_->visibility : kVisible; }
void CQZ_ControlBase::SetVisibility(EVisibility visibility) {
    if (design_) design_->visibility = visibility;
}
RGBAColor<short> CQZ_ControlBase::GetColor() const { return RGBAColor<short>{255, 0, 0, 255}; }
void CQZ_ControlBase::SetColor(short, short, short, short) {}
CString CQZ_ControlBase::GetText() const { return CString(); }
void CQZ_ControlBase::SetText(CString) {}
RGBAColor<short> CQZ_ControlBase::GetSecondColor() const { return RGBAColor<short>{0, 0, 0, 255}; }
void CQZ_ControlBase::SetSecondColor(short, short, short, short) {}
CQZRect<int> CQZ_ControlBase::GetSecondRect() const { return CQZRect<int>{}; }
void CQZ_ControlBase::SetSecondRect(int, int, int, int) {}
uint32_t CQZ_ControlBase::GetDesignValue() const { return 0; }
void CQZ_ControlBase::SetDesignValue(uint32_t) {}
