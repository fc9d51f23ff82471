#include "gui/treelist/treelist_scroll_parts.h"

#include <algorithm>
#include <utility>

bool CQZ_ScrollBar::Show(int command) {
    const bool before = IsVisible();
    if (m_hWnd != nullptr) ShowWindow(command);
    return before;
}

CQZ_Fader::CQZ_Fader()
    : Value(&self_, &CQZ_Fader::GetValue, &CQZ_Fader::SetValue),
      DefaultValue(&self_, &CQZ_Fader::GetDefaultValue, &CQZ_Fader::SetDefaultValue),
      RangeMin(&self_, &CQZ_Fader::GetRangeMin, &CQZ_Fader::SetRangeMin),
      RangeMax(&self_, &CQZ_Fader::GetRangeMax, &CQZ_Fader::SetRangeMax) {
    self_ = this;
}

CQZ_Fader::~CQZ_Fader() {
    if (m_hWnd != nullptr) DestroyWindow();
}

bool CQZ_Fader::CreateChild(CWnd* parent, const RECT& rect, UINT id) {
    if (parent == nullptr || parent->m_hWnd == nullptr) return false;
    return CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, rect, parent, id) != FALSE;
}

int CQZ_Fader::SetPage(int page) { return std::exchange(page_, page); }

void CQZ_Fader::SetPos(int value, bool /*notify*/, bool force) {
    if ((state_ & 0x8) != 0 && !force) return;
    value_ = std::clamp(value, std::min(min_, max_), std::max(min_, max_));
}

void CQZ_Fader::SetRangeAndDefault(int minimum, int maximum, int defaultValue) {
    min_ = minimum;
    max_ = maximum;
    default_ = std::clamp(defaultValue, std::min(min_, max_), std::max(min_, max_));
    Refresh(FALSE);
}

void CQZ_Fader::SetThumbSizePercent(double percent) {
    if ((options_ & 0x8) == 0) return;
    thumbPercent_ = std::clamp(percent, 0.0, 100.0);
}

bool CQZ_Fader::SetThumbVisible(bool hide) {
    const bool wasHidden = (state_ & 0x2000) == 0;
    state_ = hide ? (state_ & ~0x2000u) : (state_ | 0x2000u);
    return wasHidden;
}

void CQZ_Fader::SetThumbStyle(BOOL on, int32_t penStyle, int32_t penWidth, COLORREF penColor) {
    thumbStyle_ = {on, penStyle, penWidth, penColor};
}

bool CQZ_Fader::GetThumbStyle(int32_t* penStyle, int32_t* penWidth, COLORREF* penColor) const {
    if (penStyle != nullptr) *penStyle = thumbStyle_.penStyle;
    if (penWidth != nullptr) *penWidth = thumbStyle_.penWidth;
    if (penColor != nullptr) *penColor = thumbStyle_.penColor;
    return true;
}

void CQZ_Fader::SetPartDesign(const QZBitmapPlacement* placement, int part) {
    if (placement == nullptr || part < 0 || part > 2) return;
    parts_[part] = *placement;
}

void CQZ_Fader::SetupSkin(UINT id, int maximum, int defaultValue, int /*third*/, CWnd* /*owner*/,
                          const CQZ_DIB* bitmap1, const CQZ_DIB* bitmap2, DWORD options, const RECT& source,
                          int partWidth, int partHeight, DWORD options2, int /*flag*/) {
    (void)id;
    max_ = maximum;
    default_ = defaultValue;
    options_ = options;
    options2_ = options2;
    state_ |= 0x2000;
    skin1_ = bitmap1;
    skin2_ = bitmap2;
    skinSource_ = source;
    partSize_ = {partWidth, partHeight};
}

void CQZ_Fader::Refresh(BOOL erase) {
    ++refreshes_;
    if (m_hWnd != nullptr) Invalidate(erase);
}
