// The tree-list control's column header: the platform header control with
// its columns drawn by the program, from a skin bitmap holding one picture
// per column state (frames one above the other), flat with sort arrows, or
// as plain separator lines. The parent paints it (its own WM_PAINT only asks
// the parent to), through PaintItems into the parent's drawing surface.
#pragma once

#include <memory>
#include <vector>

#include "engine/video/bitmaps/qz_dib.h"
#include "platform/afx/common_controls.h"

class CHeadCtrlBase : public CHeaderCtrl {
public:
    virtual BOOL SetSkinBitmapResource(UINT resource, int leftMargin, int rightMargin, int frames) = 0;
    virtual BOOL SetSkinBitmap(const BITMAPINFO* header, const void* bits, int leftMargin, int rightMargin,
                               int frames) = 0;
    virtual void SetColumnState(int column, UINT state, int stateForAll) = 0;
    virtual void SetTextFormat(UINT format) = 0;
    virtual UINT GetTextFormat() = 0;
    virtual void SetTextShadow(BOOL on) = 0;
    virtual void SetShadowColor(COLORREF colour) = 0;
    virtual COLORREF GetShadowColor() = 0;
    virtual void SetFillRest(BOOL on) = 0;
    virtual void SetHoverState(int state) = 0;
    virtual void SetPressedState(int state) = 0;
    virtual void PaintItems(CDC* dc, int dx, int dy) = 0;
    virtual void InvalidateInParent() = 0;
    virtual void DrawItemBackground(CDC* dc, const RECT& rect, int frame) = 0;
};

class CHeadCtrlEx : public CHeadCtrlBase {
public:
    CHeadCtrlEx();
    ~CHeadCtrlEx() override;

    void DrawItem(DRAWITEMSTRUCT* item) override;
    BOOL SetSkinBitmapResource(UINT resource, int leftMargin, int rightMargin, int frames) override;
    BOOL SetSkinBitmap(const BITMAPINFO* header, const void* bits, int leftMargin, int rightMargin,
                       int frames) override;
    void SetColumnState(int column, UINT state, int stateForAll) override;
    void SetTextFormat(UINT format) override { textFormat_ = format; }
    UINT GetTextFormat() override { return textFormat_; }
    void SetTextShadow(BOOL on) override { shadow_ = on != FALSE; }
    void SetShadowColor(COLORREF colour) override { shadowColor_ = colour; }
    COLORREF GetShadowColor() override { return shadowColor_; }
    void SetFillRest(BOOL on) override { fillRest_ = on != FALSE; }
    void SetHoverState(int state) override { hoverState_ = state; }
    void SetPressedState(int state) override { pressedState_ = state; }
    void PaintItems(CDC* dc, int dx, int dy) override;
    void InvalidateInParent() override;
    void DrawItemBackground(CDC* dc, const RECT& rect, int frame) override;

    // Takes ownership; 0 for null.
    BOOL SetFont(CFont* font);
    CFont* GetFont() const { return font_.get(); }
    void SetTextColor(COLORREF colour) { textColor_ = colour; }
    COLORREF GetTextColor() const { return textColor_; }
    int GetTotalWidth() const;

    void SetLineColors(COLORREF right, COLORREF bottom) { lineColors_[0] = right, lineColors_[1] = bottom; }
    COLORREF GetLineColor(int which) const { return lineColors_[which != 0 ? 1 : 0]; }
    bool GetTextShadow() const { return shadow_; }
    void SetHeaderValue(int value) { headerValue_ = value; }
    int GetHeaderValue() const { return headerValue_; }
    int HotColumn() const { return hotColumn_; }
    int PressedColumn() const { return pressedColumn_; }
    bool IsFlat() const { return flat_; }
    bool HasSkin() const { return skin_ != nullptr; }
    int FrameCount() const { return frames_; }
    // The frame a column is drawn with now.
    int FrameOf(int column) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::unique_ptr<CFont> font_;
    std::unique_ptr<CQZ_DIB> skin_;
    int leftMargin_ = 0, rightMargin_ = 0, frames_ = 1;
    bool flat_ = false;
    UINT textFormat_ = 0x20;
    bool fillRest_ = false;
    std::vector<UINT> states_;
    int hotColumn_ = -1, hoverState_ = -1, pressedColumn_ = -1, pressedState_ = -1;
    COLORREF lineColors_[2] = {0xFFFFFF, 0xFFFFFF};
    COLORREF textColor_ = 0xFFFF;
    bool shadow_ = true;
    COLORREF shadowColor_ = 0x646464;
    int headerValue_ = 100;
};

// The header font the control gives its header: "Arial", 16 pixels high,
// normal weight, default character set, Swiss family.
std::unique_ptr<CFont> MakeTreeListHeaderFont();
