#pragma once
// The player kit's button: a static control drawn from skin pictures (up,
// down, over, disabled), optionally with a text, acting as a push button, a
// two-state button or an auto-repeating button. It reports to its parent
// with WM_COMMAND and, when asked, the kit's extended notifications.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "gui/Spindo/kit_control_base.h"

class CDIB;

// Set-up flags.
inline constexpr uint32_t kButtonTwoState = 0x1;
inline constexpr uint32_t kButtonWindowText = 0x2;
inline constexpr uint32_t kButtonShadow = 0x4;
inline constexpr uint32_t kButtonPictureSize = 0x8;
inline constexpr uint32_t kButtonTransparent = 0x800;
inline constexpr uint32_t kButtonAnchorBottom = 0x1000;  // with 0x800 or 0x8000
inline constexpr uint32_t kButtonAnchorRight = 0x2000;   // with 0x800 or 0x8000
inline constexpr uint32_t kButtonAutoRepeat = 0x4000;
inline constexpr uint32_t kButtonDirect = 0x8000;
inline constexpr uint32_t kButtonIgnorePresses = 0x10000;
inline constexpr uint32_t kButtonFocusCorners = 0x20000;
inline constexpr uint32_t kButtonSkinTextStyle = 0x1000000;
inline constexpr uint32_t kButtonSmooth = 0x2000000;
inline constexpr uint32_t kButtonExtendedNotify = 0x4000000;
inline constexpr uint32_t kButtonTextInRect = 0x8000000;
inline constexpr uint32_t kButtonTextLeft = 0x10000000;
inline constexpr uint32_t kButtonTextRight = 0x20000000;
inline constexpr uint32_t kButtonTextTop = 0x40000000;
inline constexpr uint32_t kButtonTextBottom = 0x80000000;
// Second flags.
inline constexpr uint32_t kButtonClickOnPress = 0x1;
inline constexpr uint32_t kButtonNaturalSize = 0x2;

// The font height the flags choose: the highest of bits 0x10..0x400 gives
// 8..14; none gives 14.
int ButtonFontHeight(uint32_t flags);
// The text shortened with "..." until it measures at most 95 % of the width
// (rounded to nearest), keeping at least four characters.
std::string FitButtonText(const std::string& text, int width, const std::function<int(const std::string&)>& measure);

class RV_UniButton : public CRV_Base, public CNotifyCtrl {
    DECLARE_DYNAMIC(RV_UniButton)
public:
    RV_UniButton();
    ~RV_UniButton() override;

    void Setup(int id, const CDIB* up, const CDIB* down, const char* text, uint32_t flags, const CDIB* extra1,
               const CDIB* extra2, const CDIB* disabled, int left, int top, int right, int bottom,
               uint32_t secondFlags);
    // Setup, then the font height (when not 0) and the text rectangle.
    void SetupEx(int id, const CDIB* up, const CDIB* down, const char* text, uint32_t flags, const CDIB* extra1,
                 const CDIB* extra2, const CDIB* disabled, int left, int top, int right, int bottom,
                 uint32_t secondFlags, const RECT& textRect, int fontHeight);
    void SetOverBitmap(const CDIB* over, int left, int top, int right, int bottom);
    // Two-state buttons only: checked and shown pressed take the value.
    void SetState(bool checked);
    // The checked state of a two-state button, else -1.
    int GetState() const;
    void Press();
    void Release();
    void SetHover(bool on);
    void SetText(const char* text);
    const std::string& GetText() const { return text_; }
    COLORREF SetTextColor(COLORREF colour);
    // The font made anew from its description with the new height.
    int SetFontHeight(int height);
    // The font's description replaced; set on the window with redrawing.
    void SetFont(const LOGFONT& font);
    int GetFontHeight() const { return fontHeight_; }
    uint32_t GetId() override { return static_cast<uint32_t>(id_); }
    CRV_Base* Clone(CWnd* parent) override;

    bool IsShownPressed() const { return pressed_; }
    bool IsChecked() const { return checked_; }
    int PaintCount() const { return paintCount_; }
    bool IsHoverSoundPlaying() const { return soundPlaying_; }
    // Where the pictures are drawn, in client coordinates.
    RECT DrawingRect() const;

    // Options the owners set directly.
    COLORREF m_pressedColor = 0;
    bool m_usePressedColor = false;
    COLORREF m_pressFlashColor = 0;
    bool m_usePressFlashColor = false;
    COLORREF m_hoverColor = 0;
    bool m_useHoverColor = false;
    COLORREF m_disabledColor = static_cast<COLORREF>(-1);
    UINT m_firstDelay = 160;
    UINT m_repeatPeriod = 160;
    int m_textOffsetX = 0, m_textOffsetY = 0, m_pressedTextOffsetY = 0;
    RECT m_textRect{};
    // The sound pre-listened while the pointer rests on the button.
    bool m_hoverSound = false;
    std::string m_hoverSoundFile;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    virtual void DrawBackground(HDC dc);
    virtual void DrawForeground(HDC dc);

private:
    bool InDrawingRect(int x, int y) const;
    void Paint();
    void MakeFont();
    void MakeFontFromDescription();
    void Command(WORD code) const;
    void Notify(UINT message, LPARAM value) const;
    void OnMouseMove(int x, int y, WPARAM keys);
    void OnPress(int x, int y);
    void OnRelease(int x, int y);
    void OnTimer(UINT_PTR id);
    void RepaintNow();
    void StartHoverSound();
    void StopHoverSound();
    void TakeParentBackground(HDC screen, const RECT& client);
    void DrawFocusCorners(HDC dc, const RECT& r) const;
    void DrawTransparentPicture(HDC dc, const RECT& r);
    void DrawStretchedPicture(HDC dc, const RECT& r);

    int id_ = 0;
    uint32_t flags_ = 0, secondFlags_ = 0;
    bool enabled_ = true, pressed_ = false, checked_ = false, tracking_ = false, rightPressed_ = false;
    bool focus_ = false, soundPlaying_ = false;
    CKitSurface parentBackground_;
    bool parentTaken_ = false;
    int hover_ = 0;
    std::string text_;
    bool hasText_ = false;
    COLORREF textColor_ = 0;
    HFONT font_ = nullptr;
    LOGFONT fontDescription_{};
    int fontHeight_ = 14;
    std::unique_ptr<CDIB> up_, down_, over_, disabled_, extra1_, extra2_;
    const CDIB *upSkin_ = nullptr, *downSkin_ = nullptr, *overSkin_ = nullptr, *disabledSkin_ = nullptr,
               *extra1Skin_ = nullptr, *extra2Skin_ = nullptr;
    RECT source_{}, overSource_{};
    int paintCount_ = 0;
};

// The common creation steps (shifted by the system's dialog frame width with
// the dialog-frame flag instead of the skin frame), Setup at the skin
// rectangle and the over picture; with 0x1000000 the text style from the skin.
bool CreateButtonFromSkin(RV_UniButton& button, const char* key, int id, uint32_t flags, const CDIB* over,
                          CWnd* parent, const char* section, const CDIB* up, const CDIB* down, const POINT* extraOffset,
                          COLORREF defaultColour, int defaultHeight, bool dialogFrame, uint32_t secondFlags);
// The button's colour and font height from the skin keys of the control base.
void ReadButtonTextStyle(RV_UniButton& button, const char* section, const char* key, COLORREF defaultColour,
                         int defaultHeight);
