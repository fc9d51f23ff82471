// The anchor manager of the window layouts: the GUI library's anchor layout
// over whole program windows. It keeps a working rectangle (frame included)
// per window that takes part in an anchor, resolves each anchor against the
// stored rectangles instead of the live windows, keeps aspect ratios and
// maximum sizes as it stores, and hands the results to the calculation.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "gui/dialogs/layout_manager.h"
#include "layout/layouts/layout_calculator.h"
#include "layout/records/layout_records.h"

namespace layout {

class CLayout;
class CLayoutWnd;
class CEmbeddedLayoutCalculator;

class CQZLayoutManagerMain : public CQZLayoutManager {
public:
    CQZLayoutManagerMain(CEmbeddedLayoutCalculator* calculator, CLayout* layout);
    // Back to a fresh manager: no anchor, no stored rectangle.
    void Reset();

    // Stores both rectangles, then adds the anchor to set `set`.
    bool AddAnchorWithRects(uint32_t set, CWnd* reference, const RECT& referenceRect, CWnd* control,
                            const RECT& controlRect, const _tLayoutAlignInfo& anchor);
    // A window's working rectangle: the aspect ratio and maximum size of its
    // record applied first (layout windows with a record only).
    void StoreRect(CWnd* window, const RECT& rect);
    // Empty for a window not stored.
    RECT GetStoredRect(CWnd* window) const;
    // Resolves every anchor of the current set against the stored
    // rectangles; the layout windows among the controls enter the results
    // (when given) with their rectangles less their frames.
    void ApplyToWindows(LayoutResults* results);
    // The union of the anchored windows' rectangles with free sides left
    // where they are (the smallest rectangle the layout can take).
    RECT ComputeBounds();
    // The options of the control's anchor to the reference; without an
    // anchor of the reference's own, sizing by a right or bottom edge is dropped.
    int32_t GetLinkFlags(CWnd* control, CWnd* reference) const;

private:
    CLayoutWnd* LayoutWindowOf(const CWnd* window) const;
    // Anchor `a` of the current set resolved into its control's rectangle.
    RECT Resolve(const QZLayoutAnchor& a, bool freeSidesStay) const;

    CEmbeddedLayoutCalculator* m_calculator;
    CLayout* m_layout;
    std::unordered_map<const CWnd*, RECT> m_rects;
};

}  // namespace layout
