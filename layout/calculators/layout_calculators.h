// The calculators of the two layout kinds. Both place a layout's windows by
// their anchors ("align" entries), in the order of the layout's dependency
// graph, against the screen, the monitor and the other windows, and write one
// client rectangle per window ID into the results. When windows end up
// smaller than their minimum sizes, a calculation retries with other sources
// of rectangles in a fixed order of phases, at most 20 iterations in all.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "layout/layouts/layout_calculator.h"
#include "layout/records/layout_records.h"
#include "platform/afx/wnd.h"

namespace layout {

class CLayout;
class CLayoutWnd;
class CQZLayoutManagerMain;

// Result and size-state bits of a calculation.
inline constexpr int32_t kCalcPassEnded = 0x1;
inline constexpr int32_t kCalcCheckSizes = 0x4;
inline constexpr int32_t kCalcSizeCheckDone = 0x100;
inline constexpr int32_t kCalcSizesFit = 0x10000;
inline constexpr int32_t kCalcBecomeFree = 0x20000;
inline constexpr int32_t kCalcPhaseLastRect = 0x30000;
inline constexpr int32_t kCalcPhaseDefaultFitted = 0x40000;
inline constexpr int32_t kCalcPhaseOtherLayouts = 0x50000;
inline constexpr int32_t kCalcPhaseConstrain = 0x60000;
inline constexpr int32_t kCalcPhaseDefault = 0x70000;
inline constexpr int32_t kCalcPhaseMask = 0xFF0000;
// Flags of Calculate.
inline constexpr int32_t kCalcOnlyMainFrame = 0x1;
inline constexpr int32_t kCalcMayBecomeFree = 0x2;
inline constexpr int32_t kCalcNotMainFrame = 0x4;
inline constexpr int32_t kCalcPrefillTryMaxSize = 0x8;
// Iterations of one calculation at most.
inline constexpr int kMaxCalcIterations = 20;

class CEmbeddedLayoutCalculator : public CLayoutCalculator {
public:
    using CLayoutCalculator::CLayoutCalculator;
    ~CEmbeddedLayoutCalculator() override;

    int32_t Calculate(LayoutResults* results, int32_t flags, const CLayout* previous, int32_t extra) override;
    RECT GetBoundingRect() override;
    // One phase of the size check on the results; the next size state.
    virtual int32_t ApplyPhase(int32_t phase, LayoutResults* results, const CLayout* previous);
    // The entry to use for one anchor of a record: the one for the window's
    // monitor resolution, the alternate one when the reference is hidden.
    virtual void ChooseAnchor(const _tLayoutWindowInfo& record, _tLayoutAlignInfo& anchor);

    struct _tSortInfo {
        _tLayoutWindowInfo info;
        CLayout* layout = nullptr;
        CLayoutWnd* window = nullptr;
    };
    // One record per registered window ID with a record (the last window of
    // an ID wins), references before the windows anchored to them, parents
    // before descendants, anchored windows before free ones, otherwise in
    // registration order.
    std::vector<_tSortInfo> GatherSortedWindowInfos() const;

    // The rectangle (frame included) an anchor starts from: the window's
    // result, else its saved position, else its live rectangle; never all zero.
    static RECT GetAnchorRect(const LayoutResults* results, CLayoutWnd* layoutWindow, HWND hwnd, const CLayout* layout);

protected:
    int32_t PlaceWindows(LayoutResults* results, int32_t flags);
    int32_t CheckSizes(LayoutResults* results, const CLayout* previous, int32_t sizeState, int32_t flags);
    bool FindTooSmall(const LayoutResults& results) const;
    void PrefillFromPositions(LayoutResults* results);
    // The hidden pop-up tool window standing for the screen: the window's
    // own monitor (or the one nearest the primary other than it), its work
    // area or whole area. Kept for the rest of the run.
    CWnd* CreateScreenWindow(CLayoutWnd* window, bool useWorkArea, bool ownMonitor);
    void DestroyScreenWindow();

private:
    std::unique_ptr<CWnd> m_screen;
    // The order of one calculation: windows, graph and parents stay while it runs.
    std::vector<_tSortInfo> m_order;
    bool m_haveOrder = false;
};

// Places windows exactly as the embedded calculator.
class CFreeLayoutCalculator : public CEmbeddedLayoutCalculator {
public:
    using CEmbeddedLayoutCalculator::CEmbeddedLayoutCalculator;
    int32_t Calculate(LayoutResults* results, int32_t flags, const CLayout* previous, int32_t extra) override;
};

}  // namespace layout
