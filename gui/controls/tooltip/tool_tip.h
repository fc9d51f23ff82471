#pragma once
// The rich tooltip: a topmost popup window that never takes the activation,
// serving one owner window. It keeps the tools (their displayed text, bands,
// links and images made from markup and the style file), the tip's fonts and
// the link clicks it posted. The hooks a tip flavour overrides (colour keys,
// link bitmap paths, the owner's tool provider, the show check, fall-back
// colours, the link message) are plain virtuals.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/ini_file_reader.h"
#include "engine/video/bitmaps/dc_layer.h"
#include "gui/controls/tooltip/tool_tip_link_posts.h"
#include "gui/controls/tooltip/tool_tip_records.h"
#include "gui/controls/tooltip/tool_tip_styles.h"
#include "platform/afx/wnd.h"

// State bits.
inline constexpr uint32_t kToolTipCreated = 0x01;
inline constexpr uint32_t kToolTipShown = 0x02;
inline constexpr uint32_t kToolTipTimerRunning = 0x04;
inline constexpr uint32_t kToolTipGrowOnly = 0x08;
inline constexpr uint32_t kToolTipAbove = 0x10;
inline constexpr uint32_t kToolTipSingleLine = 0x20;
inline constexpr uint32_t kToolTipMultiLine = 0x40;
inline constexpr uint32_t kToolTipFadeIn = 0x80;

// Timers.
inline constexpr uintptr_t kToolTipShowTimer = 739314;
inline constexpr uintptr_t kToolTipHoldTimer = 739315;
inline constexpr uintptr_t kToolTipFadeTimer = 739316;
inline constexpr UINT kToolTipFadeInterval = 40;  // ms
// The fade's alpha rises by this much per tick: opaque after 40 ticks.
inline constexpr float kToolTipFadeStep = 6.375f;

// The tool array grows by this many entries at a time.
inline constexpr size_t kToolTipToolGrowth = 16;

// Pixels of this colour in a 24-bit link button's fixed parts are left out.
inline constexpr COLORREF kToolTipLinkKey = RGB(255, 0, 255);

// The message a clicked link posts to the owner (before MapNotifyMessage).
inline constexpr UINT kToolTipLinkClick = 36901;

class CQZ_ToolTip : public CWnd {
public:
    CQZ_ToolTip();
    ~CQZ_ToolTip() override;
    CQZ_ToolTip(const CQZ_ToolTip&) = delete;
    CQZ_ToolTip& operator=(const CQZ_ToolTip&) = delete;

    // Creates the window and tool 0, formatted by the style section (which
    // then becomes every tool's starting style). 0 when the window class
    // cannot be registered or the brush, the default font or tool 0 cannot
    // be made; a window that cannot be made leaves kToolTipCreated clear.
    virtual int Create(CWnd* owner, UINT classStyle, const char* styleSection);

    // Appends a tool with the lowest free id, its text processed as markup;
    // the id + 1, 0 on failure.
    int AddTool(const char* text, const RECT* rect);
    // While held: 1 and nothing changes. Otherwise the tool's text is
    // replaced (it starts again from the default style, keeping its id) and
    // it becomes the current tool; 0 for an id no tool has.
    int SetToolText(const char* text, int id, const RECT* rect);

    // Shows a tool at the point (screen coordinates; null: the cursor): the
    // state becomes the show flags (0x04 starts the auto-hide watch), the
    // tip is measured, placed and shaped, and shown without activation. 0
    // for an id no tool has or when CanShow refuses.
    virtual int ShowTool(int id, const POINT* point, uint32_t showFlags);
    // Puts the text into tool 0 and shows it at the point (null: the cursor)
    // with the flags (fading in when the fade-in switch is on); no timer is
    // left running, so the tip stays until it is hidden.
    virtual bool ShowText(const char* text, const POINT* point, uint32_t showFlags);
    void SetShowDelay(UINT milliseconds) { showDelay_ = milliseconds; }
    // The fade-in switch (off at first): tips shown by the timers and by
    // ShowText then fade in (show flag kToolTipFadeIn) where the system
    // blends. A fading tip is drawn into layers kept between the fade's
    // ticks; each tick only merges and copies.
    void SetFadeIn(bool on) { fadeInSwitch_ = on; }
    bool IsFadeInOn() const { return fadeInSwitch_; }
    bool IsFading() const { return fading_; }
    float FadeAlpha() const { return fadeAlpha_; }
    // How many times one of the three fade layers was built.
    int LayerBuilds() const { return layerBuilds_; }

    // Hides a shown tip; clears the show point, the watch and the hold timer.
    void Hide();
    // Hide, and stays hidden until the cursor leaves the tool.
    void Cancel();
    bool IsCancelled() const { return cancelled_; }
    // Tools are tried at the point (the owner's client coordinates): the
    // first whose rectangle holds it starts the show delay. With a provider
    // cookie, or when no tool holds the point, the owner's tool provider is
    // asked (ProviderHitTest); a tool there starts the show delay for the
    // provider's text (current id -1).
    void RelayMouseMove(int x, int y, void* providerCookie = nullptr);
    // While held: remembers where the cursor rests and starts the hold timer.
    void TrackHoldCursor();

    void Hold() { held_ = true; }
    void EndHold();
    // EndHold when some tool has exactly this rectangle (null: none has).
    void EndHoldForRect(const RECT* rect);
    bool IsHeld() const { return held_; }

    // 1 when the cursor is on a link of the current tool as last drawn
    // (screen coordinates, edges included), else 0.
    int IsCursorOverLink() const;
    // Asks ProviderForWindow about the window under the cursor (CursorTest).
    int CanShowHere();
    // CanShowHere for the given window: when the hook knows the window and a
    // provider cookie is set, a window without a provider tool answers 0 and
    // any other answer becomes the cookie; otherwise 1.
    int CursorTest(HWND window);
    void* ProviderCookie() const { return providerCookie_; }
    // Whether the tool under the cursor was reported by the owner's provider.
    bool IsProviderText() const { return providerText_; }

    uint32_t GetState() const { return state_; }
    CWnd* GetOwner() const { return owner_; }
    int CurrentId() const { return currentId_; }
    // The tool with the id, null when none has it.
    const ToolTipEntry* FindTool(int id) const;
    const std::vector<ToolTipEntry>& Tools() const { return tools_; }
    size_t ToolCapacity() const { return tools_.capacity(); }
    const ToolTipEntry& DefaultStyle() const { return defaultStyle_; }
    const ToolTipFontTable& Fonts() const { return fonts_; }
    // The size measured for the current tool and where its content starts.
    SIZE MeasuredSize() const { return measured_; }
    POINT BodyOffset() const { return bodyOffset_; }
    // How many times a background was copied to the window.
    int BackgroundCopies() const { return backgroundCopies_; }
    // The style file every tip reads ("Bitmaps/Default/surface.ini" of the program folder).
    static const std::string& StyleFilePath();
    // The default font every tip draws with and its line height: made by the
    // first Create unless a tip flavour set its own first; null and 0 before.
    static HFONT SharedFont();
    static int DefaultLineHeight();
    // Replaces the shared font (the previous one is deleted); tips made
    // later take their font item 0 from its description.
    static void SetSharedFont(HFONT font);
    static void ReleaseSharedFont() { SetSharedFont(nullptr); }
    static int LiveCount();

    // Hooks.
    virtual int ReadColor(CQZIniFileReader* file, const char* section, const char* key, COLORREF* colour);
    virtual int ReadRect(const char* section, const char* key, RECT* rect, bool applyOffset);
    virtual void ResolveLinkBitmapPath(std::string& /*path*/, int /*state*/) {}
    // Whether the owner's tool provider has a tool at the point (the owner's
    // client coordinates); the base leaves the result 0. A provider puts the
    // tool's text into the tip's window text.
    virtual void ProviderHitTest(int* /*result*/, int /*x*/, int /*y*/, CQZ_ToolTip* /*tip*/, void* /*cookie*/,
                                 void* /*reserved*/) {}
    // May map a window to a provider cookie (result); 0 when not handled.
    virtual int ProviderForWindow(void** /*result*/, HWND /*window*/) { return 0; }
    // Whether the tip may show (checkWindow: where the cursor is, too).
    virtual bool CanShow(bool /*checkWindow*/) { return true; }
    // The fill below the first line of a tip without a current tool (first)
    // and a second colour; the base leaves both CLR_INVALID.
    virtual void GetFallbackColors(COLORREF* /*first*/, COLORREF* /*second*/) {}
    // The message number a link click posts for kToolTipLinkClick.
    virtual UINT MapNotifyMessage(UINT message) { return message; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The registered class's name; a flavour naming none cannot create.
    virtual const char* WindowClassName() const { return "QZRichToolTip"; }
    // Where the style file and link bitmaps are found.
    virtual std::string ProgramFolder() const;

private:
    class Reader : public ToolTipStyleReader {
    public:
        Reader(CQZ_ToolTip& tip, std::string programFolder)
            : ToolTipStyleReader(&tip.styleFile_, std::move(programFolder)), tip_(tip) {}
        int ReadColor(CQZIniFileReader* file, const char* section, const char* key, COLORREF* colour) override {
            return tip_.ReadColor(file, section, key, colour);
        }
        int ReadRect(const char* section, const char* key, RECT* rect, bool applyOffset) override {
            return tip_.ReadRect(section, key, rect, applyOffset);
        }
        void ResolveLinkBitmapPath(std::string& path, int state) override { tip_.ResolveLinkBitmapPath(path, state); }

    private:
        CQZ_ToolTip& tip_;
    };

    ToolTipEntry* Tool(int id);
    void SetText(ToolTipEntry& tool, const char* text);
    bool MakeFontItem0();
    void Measure();
    void EraseBackground(HDC target);
    void DrawBackground(HDC dc, const RECT& client);
    void Paint();
    void OnTimer(uintptr_t id);
    void OnFadeTick();
    // A graphic link with a label and both stretch widths; its width.
    int DrawStretchedLink(HDC dc, const ToolTipLink& link, const CQZ_DIB* image, int x, int y, int textOffset);
    // Whether this paint goes through the fade layers.
    bool FadesNow() const;
    bool ProviderHasTool(int x, int y, void* cookie);
    void ResetTimers();
    void RestartShowTimer();
    void OnButtonDown(POINT at);
    void OnMouseMove(POINT at);
    void OnButtonUp(POINT at);
    POINT CursorInOwner() const;
    SIZE TextExtent(HDC dc, std::string_view text, int font);

    uint32_t state_ = 0;
    CWnd* owner_ = nullptr;
    int currentId_ = 0;
    bool held_ = false;
    std::vector<ToolTipEntry> tools_;
    ToolTipEntry defaultStyle_;
    ToolTipFontTable fonts_;
    CQZIniFileReader styleFile_;
    std::unique_ptr<Reader> reader_;
    ToolTipLinkPosts linkPosts_;
    UINT showDelay_ = 600;
    bool buttonDown_ = false;
    bool providerText_ = false;
    POINT showPoint_{0, 0};
    HWND windowAtShowPoint_ = nullptr;
    int watchCount_ = 0;
    SIZE measured_{0, 0};
    int standardLineHeight_ = 0;
    POINT bodyOffset_{0, 0};
    int backgroundCopies_ = 0;
    bool cancelled_ = false;
    POINT holdPoint_{-1, -1};
    POINT lastRelayed_{-1, -1};
    void* providerCookie_ = nullptr;
    bool fadeInSwitch_ = false;
    bool fading_ = false;
    float fadeAlpha_ = 0.0f;
    // The window's pixels under the fade, the composed background, the tip drawn over it.
    CQZDCLayer baseLayer_, backgroundLayer_, tipLayer_;
    int layerBuilds_ = 0;
};
