#pragma once
// The colour table: a two-dimensional picker over a bitmap (usually a field
// of colours) with a small black cross on it. The user drags the cross or
// double-clicks to send it back to the default point; the cross position maps
// to one value along x and one along y (growing upwards) within the ranges
// its owner sets, and every change by the mouse posts kColorTableChanged to
// the parent with the control's address in wParam.
//
// Ranges start at 0 (minimum, maximum and default). An empty client extent or
// an empty range gives the range's minimum, and the cross sits at the left or
// bottom edge. A control being destroyed withdraws its posts still waiting in
// the parent's queue, so no parent reads a control that is gone.

#include <cstdint>

#include "engine/video/bitmaps/qz_dib.h"
#include "gui/controls/simple_control.h"
#include "gui/designs/value_control_designs.h"

// Option bits of the creation record (create and subclass the other way
// round than most controls); QZFTC_OPTION_INIT is the design record's.
inline constexpr uint32_t QZFTC_OPTION_NONE = 0;
inline constexpr uint32_t QZFTC_OPTION_CREATE = 0x1;
inline constexpr uint32_t QZFTC_OPTION_SUBCLASS = 0x2;
inline constexpr uint32_t QZFTC_OPTION_MOVEWINDOW = 0x4;
// Control flags: the window takes the image's size.
inline constexpr uint32_t QZFTC_FLAG_NONE = 0;
inline constexpr uint32_t QZFTC_FLAG_BITMAPSIZE = 0x1;

// Posted to the parent when the values change by the mouse and after every
// double-click: wParam the control, lParam 0.
inline constexpr UINT kColorTableChanged = 36898;

// The designer's class name of the colour table.
inline constexpr const char* kColorTableClassName = "CQZ_FarbTafelCtrl";

struct QZColorTableRange {
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t defaultValue = 0;
};

class CQZ_FarbTafelCtrl : public CQZ_SimpleControl {
    DECLARE_DYNAMIC(CQZ_FarbTafelCtrl)
    DECLARE_MESSAGE_MAP()
public:
    CQZ_FarbTafelCtrl();
    ~CQZ_FarbTafelCtrl() override;

    // The options of the record in their order: create a "Static" (when no
    // window exists yet), subclass the parent's item (likewise), move to the
    // record's rectangle, set the image. Its words: designer[0..3] the
    // rectangle, designer[5] the id, unset[0] the style and unset[1] the
    // extended style; the parent is passed beside it. False when creating or
    // subclassing fails or the image cannot be set (earlier steps kept).
    bool ApplyTableTemplate(CWnd* parent, const QZColorTableDesign& record);
    // Keeps the flags, makes the pen anew and copies the source part of the
    // image (false and the old picture kept when the part is empty or leaves
    // the image); with QZFTC_FLAG_BITMAPSIZE the window takes the picture's
    // size where it stands.
    bool SetTableImage(const CQZ_DIBBase* image, const RECT& source, uint32_t flags);

    // The values go to the defaults and the cross follows; nothing is posted.
    void SetRanges(const QZColorTableRange& x, const QZColorTableRange& y);
    void GetValues(int32_t* x, int32_t* y) const;
    const QZColorTableRange& GetXRange() const { return xRange_; }
    const QZColorTableRange& GetYRange() const { return yRange_; }

    POINT GetCross() const { return cross_; }
    bool IsDragging() const { return dragging_; }
    const CQZ_DIB& GetTableImage() const { return image_; }
    uint32_t GetTableFlags() const { return flags_; }

protected:
    LRESULT OnPaintMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnSizeTable(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseMoveMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonUp(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonDblClk(WPARAM wParam, LPARAM lParam);
    LRESULT OnDestroyMessage(WPARAM wParam, LPARAM lParam);

private:
    // Position to values: posts when a value changed (and a parent exists).
    void ValuesFromCross();
    // Values to position.
    void CrossFromValues();
    void PostChange();
    void Invalidate();
    void DeletePen();
    // The point held inside the client area (right and bottom minus 1).
    POINT ClampToClient(POINT p) const;

    QZColorTableRange xRange_;
    QZColorTableRange yRange_;
    int32_t xValue_ = 0;
    int32_t yValue_ = 0;
    bool dragging_ = false;
    HPEN pen_ = nullptr;
    RECT client_{0, 0, 0, 0};
    POINT cross_{0, 0};
    CQZ_DIB image_;
    uint32_t flags_ = 0;
    // The window the posts went to, whose queue a destroyed control clears.
    HWND postedTo_ = nullptr;
};
