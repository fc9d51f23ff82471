// The two kinds of scroll bar the tree-list control lays out, in the shape
// the skinned controls give them. Until the skinned control kit is built
// these are its unskinned forms: CQZ_ScrollBar is the framework scroll bar
// window keeping its scroll information, and CQZ_Fader is a child window
// keeping the values, placements, skin bitmaps and thumb settings the
// control hands it, which it does not draw yet. Either answers exactly what
// it was given.
#pragma once

#include <cstdint>

#include "gui/drawing/bitmap_placement.h"
#include "gui/observers/property.h"
#include "platform/afx/controls.h"

class CQZ_DIB;

class CQZ_ScrollBar : public CScrollBar {
public:
    BOOL GetScrollInfo(SCROLLINFO* info, UINT mask = SIF_ALL) const { return CScrollBar::GetScrollInfo(info, mask); }
    void SetScrollInfo(SCROLLINFO* info, BOOL redraw) { CScrollBar::SetScrollInfo(info, redraw); }
    int SetScrollPos(int pos, BOOL redraw) { return CScrollBar::SetScrollPos(pos, redraw); }
    bool IsVisible() const { return m_hWnd != nullptr && IsWindowVisible(); }
    // The previous visibility.
    bool Show(int command);
};

struct tagsQZFThumbStyle {
    BOOL outline = FALSE;
    int32_t penStyle = 0;
    int32_t penWidth = 0;
    COLORREF penColor = 0x6464FF;
};

class CQZ_Fader : public CWnd {
public:
    CQZ_Fader();
    ~CQZ_Fader() override;

    // Made as a visible child window of the parent.
    bool CreateChild(CWnd* parent, const RECT& rect, UINT id);

    conceptual::Property<CQZ_Fader, int, conceptual::kReadWrite> Value;
    conceptual::Property<CQZ_Fader, int, conceptual::kReadWrite> DefaultValue;
    conceptual::Property<CQZ_Fader, int, conceptual::kReadWrite> RangeMin;
    conceptual::Property<CQZ_Fader, int, conceptual::kReadWrite> RangeMax;

    int GetValue() const { return value_; }
    void SetValue(int value) { value_ = value; }
    int GetDefaultValue() const { return default_; }
    void SetDefaultValue(int value) { default_ = value; }
    int GetRangeMin() const { return min_; }
    void SetRangeMin(int value) { min_ = value; }
    int GetRangeMax() const { return max_; }
    void SetRangeMax(int value) { max_ = value; }

    int GetScaledPos() const { return value_; }
    int SetPage(int page);
    int GetPage() const { return page_; }
    // Refused while the thumb is dragged (state bit 0x8) unless forced.
    void SetPos(int value, bool notify, bool force);
    void SetRangeAndDefault(int minimum, int maximum, int defaultValue);
    void SetThumbSizePercent(double percent);
    double GetThumbSizePercent() const { return thumbPercent_; }
    bool SetThumbVisible(bool hide);
    void SetThumbStyle(BOOL on, int32_t penStyle, int32_t penWidth, COLORREF penColor);
    bool GetThumbStyle(int32_t* penStyle, int32_t* penWidth, COLORREF* penColor) const;
    const tagsQZFThumbStyle& ThumbStyle() const { return thumbStyle_; }
    // Part 0 track, 1 thumb, 2 fill; other parts and null do nothing.
    void SetPartDesign(const QZBitmapPlacement* placement, int part);
    const QZBitmapPlacement& PartDesign(int part) const { return parts_[part < 0 || part > 2 ? 0 : part]; }
    void SetupSkin(UINT id, int maximum, int defaultValue, int third, CWnd* owner, const CQZ_DIB* bitmap1,
                   const CQZ_DIB* bitmap2, DWORD options, const RECT& source, int partWidth, int partHeight,
                   DWORD options2, int flag);
    void Refresh(BOOL erase);

    uint32_t State() const { return state_; }
    void SetDragging(bool on) { state_ = on ? (state_ | 0x8) : (state_ & ~0x8u); }
    DWORD Options() const { return options_; }
    DWORD Options2() const { return options2_; }
    const RECT& SkinSource() const { return skinSource_; }
    SIZE PartSize() const { return partSize_; }
    const CQZ_DIB* SkinBitmap(int which) const { return which == 0 ? skin1_ : skin2_; }
    int RefreshCount() const { return refreshes_; }

private:
    CQZ_Fader* self_ = nullptr;
    int value_ = 0, default_ = 0, min_ = 0, max_ = 0, page_ = 0;
    double thumbPercent_ = 100.0;
    uint32_t state_ = 0;
    DWORD options_ = 0, options2_ = 0;
    tagsQZFThumbStyle thumbStyle_;
    QZBitmapPlacement parts_[3];
    const CQZ_DIB* skin1_ = nullptr;
    const CQZ_DIB* skin2_ = nullptr;
    RECT skinSource_{0, 0, 0, 0};
    SIZE partSize_{0, 0};
    int refreshes_ = 0;
};
