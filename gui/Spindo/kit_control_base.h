#pragma once
// What the player kit's controls share: the information-text mixin, the
// button base, the messages they send and receive, the creation of a
// control at its skin rectangle and the skin keys of text colour and height.
//
// Every control is a static control window that paints itself completely
// into a memory device context of its client size and copies it to the
// screen in one blit.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/afx/controls.h"
#include "platform/gdi/gdi.h"

class CDIB;

// The transparent colour of the kit's skin pictures (magenta).
inline constexpr uint32_t kSkinKeyColour = 0xFF00FF;

// A new picture cut out of a skin picture at the rectangle, or null.
std::unique_ptr<CDIB> CutSkinPicture(const CDIB* skin, const RECT& rect);

// The frame of the kit's skinned windows: skin rectangles are measured in
// window coordinates and move by this much into client coordinates.
inline constexpr int kSkinFrameBorder = 4;

// The kit's messages (sent unless the control's notes say posted).
inline constexpr UINT kMsgButtonPressedFirst = 1186;  // RV_UniButton -> parent, before anything else
inline constexpr UINT kMsgFaderHorzPos = 1230;        // (id, new position)
inline constexpr UINT kMsgFaderVertPos = 1231;        // (id, new position)
inline constexpr UINT kMsgFaderDragBegin = 1232;      // (id, 0)
inline constexpr UINT kMsgFaderDragEnd = 1233;        // (id, position)
inline constexpr UINT kMsgFaderStepsBegin = 1234;     // (id, steps moved)
inline constexpr UINT kMsgFaderStepsEnd = 1235;       // (id, 0)
inline constexpr UINT kMsgButtonReentered = 1238;     // (id, pressed flag)
inline constexpr UINT kMsgButtonLeft = 1239;          // (id, pressed flag)
inline constexpr UINT kMsgButtonHover = 1240;         // (id, 1 or 0)
inline constexpr UINT kMsgButtonDown = 1241;          // (id, down state)
inline constexpr UINT kMsgButtonUp = 1242;            // (id, down state)
inline constexpr UINT kMsgKnobValue = 1247;           // (id, new value)
inline constexpr UINT kMsgWheel = 1248;               // owner -> control: delta in the low 16 bits of wParam
inline constexpr UINT kMsgStaticPressed = 1254;       // (id, 0)

// Scroll codes the fader sends itself at the track's ends.
inline constexpr int kScrollTop = 6;
inline constexpr int kScrollBottom = 7;

// The style of a kit control's static window: WS_VISIBLE | SS_NOTIFY | 0x20.
inline constexpr DWORD kKitControlStyle = 0x10000120u;

// The information text a control shows in its owner's status window while
// the pointer is over it. The owner sets both members directly.
class CNotifyCtrl {
public:
    HWND m_infoWindow = nullptr;  // not owned
    std::string m_infoText;
    // The text becomes the information window's text (nothing without one).
    void ShowInfoText() const;
};

// The base of the kit's push button.
class CRV_Base : public CStatic {
    DECLARE_DYNAMIC(CRV_Base)
public:
    ~CRV_Base() override = default;
    virtual CRV_Base* Clone(CWnd* /*parent*/) { return nullptr; }
    virtual uint32_t GetId() { return 0; }
};

// The window moved to the rectangle shifted by (-4, -4), without a repaint.
void MoveToSkinRect(HWND window, const RECT& rect);
// The window moved to the rectangle shifted by minus the system's border
// width (1 when the system reports 0) in x and y, without a repaint.
void MoveToSkinRectBorder(HWND window, const RECT& rect);

// The control's window, unless it has one: a child static of the parent at
// 0,0,1,1 with the style (the standard classes registered first).
bool CreateKitWindow(CWnd& control, UINT id, CWnd* parent, DWORD style);
// The common creation steps: the control made as a child static of the
// parent at 0,0,1,1 with the given style, its placement "key" of the
// section read with the section offset and shifted by the extra offset.
// False (the window left 1 x 1, not to be set up) when the key is missing;
// else the window is moved by `mover` and `source` holds the rectangle that
// cuts the control's pictures out of the window's skin pictures.
using SkinMover = void (*)(HWND, const RECT&);
bool CreateAtSkinRect(CWnd& control, const char* key, UINT id, CWnd* parent, const char* section,
                      const POINT* extraOffset, DWORD style, SkinMover mover, RECT* source);

// "<key>Color" (else "TEXT_COLOR") and "<key>Height" (else "TEXT_HEIGHT")
// of the section: a colour whose first three numbers lie in 0..255 and a
// height in 1..99 replace the caller's; anything else leaves them. Keys too
// long for the composed names are skipped (colour: 250 characters and
// more; height: more than 247).
void ReadSkinTextStyle(const char* section, const char* key, COLORREF* colour, int* height);

// The step message 1248 asks for: +step for a positive delta in the low 16
// bits of wParam, -step when bit 15 is set, 0 for none. The step is 1 while
// Shift is held, else 10.
int WheelStep(WPARAM wParam);

// A memory device context with a compatible bitmap of a client size: the
// surface a kit control draws into before its one blit to the screen.
class CKitSurface {
public:
    CKitSurface() = default;
    ~CKitSurface() { Free(); }
    CKitSurface(const CKitSurface&) = delete;
    CKitSurface& operator=(const CKitSurface&) = delete;

    // Made anew when missing or of another size; false when GDI refused.
    bool Ensure(HDC compatible, int width, int height);
    void Free();
    HDC Dc() const { return dc_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    int width_ = 0, height_ = 0;
};
