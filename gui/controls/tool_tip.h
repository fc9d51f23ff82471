#pragma once
// The rich tooltip as the skinned dialog's menu tips and the program's own
// tooltip drive it. Until the tooltip window itself exists it shows nothing:
// it records the operations it is asked for, in order, so their sequence can
// be checked. The hooks a flavour of the tooltip overrides are real: colour
// keys are read from the colour source the owner sets, the shared font is a
// real font object.

#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/ui/ui_types.h"

class CQZIniFileReader;

// The message a clicked link of a rich tooltip posts to the tooltip's owner.
inline constexpr UINT kToolTipLinkMessage = 36901;
// The fall-back colour of the body and the frame when the colour hook leaves them.
inline constexpr COLORREF kToolTipFallbackColor = 0xE1FFFF;

class CQZ_ToolTip {
public:
    CQZ_ToolTip() = default;
    virtual ~CQZ_ToolTip() = default;
    CQZ_ToolTip(const CQZ_ToolTip&) = delete;
    CQZ_ToolTip& operator=(const CQZ_ToolTip&) = delete;

    virtual void TrackHoldCursor() { calls_.emplace_back("track"); }
    virtual void EndHold() { calls_.emplace_back("endhold"); }
    virtual void Cancel() { calls_.emplace_back("cancel"); }
    virtual void SetToolText(const char* text, int firstTool, const RECT& rect);
    virtual void Hold() { calls_.emplace_back("hold"); }
    // Hides a visible tooltip and clears its hold state and timer.
    void Hide() { calls_.emplace_back("hide"); }
    // False: nothing is shown (no tooltip window exists yet).
    bool IsShowing() const { return false; }
    const std::vector<std::string>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }

    // Hooks, each called by the tooltip itself.
    // A colour key ("TT_BORDERCOLOR", "LNK_PLAIN" ...): red, green and blue
    // of 0 to 255 from the colour source; false (colour untouched) when the
    // key is not there or there is no source. The flag is the caller's.
    virtual bool ReadColorKey(const char* key, COLORREF* colour, int flag);
    // A link bitmap's path ("bitmaps\\LnkU" ...) before it is loaded; the default leaves it.
    virtual void PrepareBitmapPath(std::string& /*path*/) {}
    // The text of a tool; the default produces none (0).
    virtual int GetToolText(void* /*tool*/, std::string* /*text*/) { return 0; }
    // The tool object of a window: 0 when the lookup does not know the window.
    virtual int FindTool(HWND /*window*/, void** tool) {
        if (tool != nullptr) *tool = nullptr;
        return 0;
    }
    // Whether the tooltip may show; `withCursorTest` asks for the cursor test too.
    virtual bool ShowCheck(bool /*withCursorTest*/) { return true; }
    // The body's and the frame's fall-back colours; the default leaves them.
    virtual void FallbackColors(COLORREF* /*body*/, COLORREF* /*frame*/) {}
    // The link message number the tooltip posts; the default keeps the one asked for.
    virtual UINT LinkMessage(UINT message) { return message; }

    // The two fall-back colours: the hook's, kToolTipFallbackColor where it left them.
    void GetFallbackColors(COLORREF* body, COLORREF* frame);
    // Asks FindTool for the tool object of the window: false only when a
    // current tool exists and the lookup knows the window but has no object;
    // otherwise true, and a found object becomes the current tool.
    bool CursorTest(HWND windowUnderCursor);
    void* CurrentTool() const { return currentTool_; }
    void SetCurrentTool(void* tool) { currentTool_ = tool; }

    // Where colour keys are read from (not owned; null: nowhere).
    void SetColorSource(CQZIniFileReader* reader, const std::string& section);

    // The one font every tooltip draws with; null until one is made. The
    // tooltip library deletes it at its shut-down (ReleaseSharedFont).
    static HFONT SharedFont();
    // Replaces the shared font (the previous one is deleted).
    static void SetSharedFont(HFONT font);
    static void ReleaseSharedFont() { SetSharedFont(nullptr); }

protected:
    void Record(std::string call) { calls_.push_back(std::move(call)); }

private:
    std::vector<std::string> calls_;
    CQZIniFileReader* colorSource_ = nullptr;
    std::string colorSection_;
    void* currentTool_ = nullptr;
};
