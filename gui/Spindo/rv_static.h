#pragma once
// The player kit's link static: an underlined text that changes colour
// under the pointer and, when clicked, opens its target with the desktop,
// sends a command to the main window or opens a help topic.
//
// Opening never goes through a shell: the target is handed to xdg-open as
// one argument, and only existing files (passed as absolute paths) and
// http:, https:, mailto: and file: addresses are opened. Anything else, and
// a text longer than 1023 bytes, takes the failure path: the click callback.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/afx/controls.h"
#include "platform/gdi/gdi.h"

inline constexpr size_t kLinkTargetLimit = 1023;

// Whether the text may be opened: an existing file or an address of the
// allowed schemes, at most 1023 bytes, without control characters.
bool IsOpenableLinkTarget(const std::string& target);
// xdg-open (found along PATH) started with the target as its one argument;
// true when it ran and reported success. Refused targets start nothing.
bool OpenLinkTarget(const std::string& target);

class CStaticUrl : public CStatic {
    DECLARE_DYNAMIC(CStaticUrl)
public:
    enum ActionKind : int32_t { kOpenLink = 0, kMainFrameCommand = 1, kHelpTopic = 2 };

    CStaticUrl();
    ~CStaticUrl() override;

    void SetUrl(const char* text);
    const std::string& GetUrl() const { return target_; }
    void SetDisplayText(const char* text) { display_ = text != nullptr ? text : ""; }
    // Height 0 gives the default link font (Arial, -11, underlined).
    void SetLinkFont(LOGFONT font);
    void SetColors(COLORREF normal, COLORREF hover) { normal_ = normal, hover_ = hover; }
    void SetBackgroundBrush(HBRUSH brush) { background_ = brush; }
    void SetAction(int32_t kind, uint32_t id) { kind_ = kind, id_ = id; }
    bool IsHovering() const { return hovering_; }

    bool m_keepWindowText = false;
    std::function<void()> m_clickCallback;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();
    void EndHover();
    void OnClick();

    std::string target_, display_;
    HFONT font_ = nullptr;
    bool hovering_ = false;
    int32_t kind_ = kOpenLink;
    uint32_t id_ = 0;
    COLORREF normal_ = 0xFF0000, hover_ = 0xFF00FF;
    HBRUSH background_ = nullptr;
};
