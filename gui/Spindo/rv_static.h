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

#include <memory>
#include <string_view>
#include <vector>

#include "gui/Spindo/kit_control_base.h"
#include "platform/afx/controls.h"
#include "platform/gdi/gdi.h"

class CDIB;

inline constexpr size_t kLinkTargetLimit = 1023;
// The program's cursors: the link's hand (in the kit's own resources) and the
// cursor of statics that hand drags to a callback (set only when present).
inline constexpr WORD kLinkHandCursor = 1030;
inline constexpr WORD kStaticDragCursorId = 534;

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

// Set-up flags of the skinned text static.
inline constexpr uint32_t kStaticWindowText = 0x1;
inline constexpr uint32_t kStaticShadow = 0x2;
inline constexpr uint32_t kStaticTransparent = 0x4;
inline constexpr uint32_t kStaticBlack = 0x8;
inline constexpr uint32_t kStaticSolid = 0x10;
inline constexpr uint32_t kStaticStyleAlignment = 0x20;
inline constexpr uint32_t kStaticNormalWeight = 0x40;
inline constexpr uint32_t kStaticFrame = 0x80;
inline constexpr uint32_t kStaticNotify = 0x100;
inline constexpr uint32_t kStaticDragCursor = 0x200;  // with a mouse callback
// Text placement flags the owner may set.
inline constexpr uint32_t kPlaceCentreLine = 0x800;
inline constexpr uint32_t kPlaceRight = 0x1000;
inline constexpr uint32_t kPlaceTop = 0x2000;
inline constexpr uint32_t kPlaceCentreBlock = 0x4000;

// Where line i of n (w x h) starts in the client rectangle.
POINT StaticLineOrigin(uint32_t flags, uint32_t placement, DWORD style, const RECT& client, int i, int n, int w,
                       int h, POINT textOffset);

// The kit's skinned label and value display: a background (skin strip,
// solid colour or the parent's pixels), an optional frame and lines of
// text with an optional light shadow; presses go to the owner as 1254.
class RV_Static : public CStatic, public CNotifyCtrl {
    DECLARE_DYNAMIC(RV_Static)
public:
    RV_Static();
    ~RV_Static() override;

    void Setup(int id, const char* text, int fontHeight, COLORREF textColour, uint32_t flags, const CDIB* background,
               int left, int top, int right, int bottom, HWND owner);
    // At most 255 bytes, cut at a character; the window text stays.
    void SetText(const char* text);
    // A font made from the description replaces the static's, set on the window with redrawing.
    void SetFont(const LOGFONT& font);
    const std::string& GetText() const { return text_; }
    COLORREF TextColor() const { return textColour_; }
    int FontHeight() const { return fontHeight_; }
    int PaintCount() const { return paintCount_; }

    COLORREF m_frameColor = 0;
    POINT m_textOffset{1, 0};
    uint32_t m_placement = 0;
    std::function<void(int x, int y, RV_Static*)> m_mouseCallback;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();
    void Draw(HDC dc, const RECT& client);
    // The text into `out`, cut with "..." until it is narrower than `width`.
    void FitText(HDC dc, std::string_view text, int width, std::string& out) const;

    int id_ = -1;
    HWND owner_ = nullptr;
    uint32_t flags_ = 0;
    std::string text_;
    COLORREF textColour_ = 0;
    int fontHeight_ = 0;
    HFONT font_ = nullptr;
    COLORREF solid_ = 0x808080;
    std::unique_ptr<CDIB> background_;
    bool dragging_ = false;
    CKitSurface surface_, parentBackground_;
    bool parentTaken_ = false;
    int paintCount_ = 0;
    // Kept between paints with their room: a display repainted every tick
    // (a time display while playing) allocates nothing.
    std::vector<std::string_view> lines_;
    std::string fitted_;
};

// The common creation steps (the extra style | WS_VISIBLE | 0x20, SS_NOTIFY
// with 0x100), the text style from the skin where present, then Setup at the
// skin rectangle with the parent as owner.
bool CreateStaticFromSkin(RV_Static& label, const char* key, int id, const char* text, int fontHeight,
                          COLORREF textColour, DWORD extraStyle, uint32_t flags, CWnd* parent, const char* section,
                          const CDIB* background, const POINT* extraOffset);
