// What places the windows of one layout: the base every calculator derives
// from. The base places nothing (result 0) and has no bounds. A calculation
// is told the layout the switch comes from ("previous", or none): coming from
// a free layout it never asks to become free again.
#pragma once

#include <unordered_map>

#include "layout/records/layout_records.h"

namespace layout {

class CLayout;

// Window ID -> the content rectangle a calculation gives it, in screen coordinates.
using LayoutResults = std::unordered_map<_tLayoutWndID, RECT>;

class CLayoutCalculator {
public:
    explicit CLayoutCalculator(CLayout* layout) : m_layout(layout) {}
    virtual ~CLayoutCalculator() = default;
    // Fills the results and answers the result code; 0: nothing placed.
    virtual int32_t Calculate(LayoutResults* results, int32_t flags, const CLayout* previous, int32_t extra);
    // The union of the windows placed at their minimum sizes; empty here.
    virtual RECT GetBoundingRect();

protected:
    CLayout* m_layout;
};

inline int32_t CLayoutCalculator::Calculate(LayoutResults*, int32_t, const CLayout*, int32_t) { return 0; }
inline RECT CLayoutCalculator::GetBoundingRect() { return RECT{0, 0, 0, 0}; }

}  // namespace layout
