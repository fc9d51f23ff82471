#pragma once
// The rich tooltip as the skinned dialog's menu tips drive it. Until the
// tooltip window itself exists it shows nothing: it records the operations
// it is asked for, in order, so their sequence can be checked.

#include <string>
#include <vector>

#include "platform/ui/ui_types.h"

class CQZ_ToolTip {
public:
    virtual ~CQZ_ToolTip() = default;
    virtual void TrackHoldCursor() { calls_.emplace_back("track"); }
    virtual void EndHold() { calls_.emplace_back("endhold"); }
    virtual void Cancel() { calls_.emplace_back("cancel"); }
    virtual void SetToolText(const char* text, int firstTool, const RECT& rect);
    virtual void Hold() { calls_.emplace_back("hold"); }
    // False: nothing is shown (no tooltip window exists yet).
    bool IsShowing() const { return false; }
    const std::vector<std::string>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }

private:
    std::vector<std::string> calls_;
};
