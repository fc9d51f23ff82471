#pragma once
// The design records of combo boxes, edits, list boxes, scroll bars, spin
// buttons, rich edits and date-time pickers. Their template record pointers
// point at other templates' records of the same loaded file (not owned); the
// combo box owns its menu break string.

#include <cstdint>
#include <string>

#include "gui/designs/color_frame_design.h"
#include "gui/designs/menu_design.h"
#include "gui/designs/static_design.h"
#include "gui/designs/uni_button_design.h"
#include "gui/designs/value_control_designs.h"

inline constexpr uint32_t QZCB_OPT_MENUCOLOR = 0x20;
inline constexpr uint32_t QZCB_OPT_DISTEXTCOLOR = 0x80;
inline constexpr uint32_t QZCB_OPT_CHANGEFONT = 0x100;
inline constexpr uint32_t QZCB_OPT_SETDISABLED = 0x200;
inline constexpr uint32_t QZCB_OPT_MOUSEOVERSTATE = 0x400;
inline constexpr uint32_t QZCB_OPT_CUSTOMCOMBO = 0x2000;
inline constexpr uint32_t QZCB_OPT_BUTTONTEXTCOLOR = 0x4000;
inline constexpr uint32_t QZCB_OPT_LEFTPIXELS = 0x8000;
inline constexpr uint32_t QZCB_OPT_BUTTONTEXTOFFSET = 0x10000;
inline constexpr uint32_t QZCB_OPT_MENUBREAK = 0x20000;
inline constexpr uint32_t QZCB_OPT_MENUPROPS = 0x40000;
inline constexpr int32_t QZCB_MENUALIGN_BUTTONBOTTOMRIGHT = 1;

inline constexpr uint32_t QZE_OPT_CUSTOMCOLORS = 0x20;
inline constexpr uint32_t QZE_OPT_BORDERINDENT = 0x80;
inline constexpr uint32_t QZE_OPT_LEVELDISPLAY = 0x200;
inline constexpr uint32_t QZE_OPT_FONTINDIRECT = 0x800;
inline constexpr uint32_t QZE_OPT_SCROLLBARSIZE = 0x10000;
inline constexpr uint32_t QZE_OPT_QZSCROLLBARH = 0x40000;
inline constexpr uint32_t QZE_OPT_QZSCROLLBARV = 0x80000;
inline constexpr uint32_t QZE_OPT_NONCLIENTEDGE = 0x100000;
inline constexpr uint32_t QZE_OPT_BACKGROUND = 0x200000;

inline constexpr uint32_t QZL_OPT_SETCOLOR = 0x10;
inline constexpr uint32_t QZL_OPT_SETFONT = 0x20;
inline constexpr uint32_t QZL_OPT_QZSCROLLBARS = 0x40;
inline constexpr uint32_t QZL_OPT_SETITEMHEIGHT = 0x100;
inline constexpr uint32_t QZL_FLG_QZ_VSCROLLBAR = 1;
inline constexpr uint32_t QZL_FLG_QZ_HSCROLLBAR = 2;

inline constexpr uint32_t QZSB_OPT_INIT = 0x8;
inline constexpr uint32_t QZSB_OPT_BUTTONLESS = 0x20;
inline constexpr uint32_t QZSB_OPT_BUTTONMORE = 0x40;
inline constexpr uint32_t QZSB_OPT_FADERSCROLL = 0x80;
inline constexpr uint32_t QZSB_OPT_STATICS = 0x100;
inline constexpr uint32_t QZSB_FLAG_HORIZONTAL = 0x8;
inline constexpr uint32_t QZSB_FLAG_VERTICAL = 0x10;

inline constexpr uint32_t QZSP_OPT_SETDIBS = 0x20;

inline constexpr uint32_t QZRE_OPT_INIT = 0x8;
inline constexpr uint32_t QZRE_OPT_QZSCROLLBARH = 0x20;
inline constexpr uint32_t QZRE_OPT_QZSCROLLBARV = 0x40;
inline constexpr uint32_t QZRE_OPT_BACKGROUNDCOLOR = 0x80;

inline constexpr uint32_t QZDTC_OPTION_INIT = 0x8;
inline constexpr uint32_t QZDTC_OPTION_SETFONT = 0x10;
inline constexpr uint32_t QZDTC_OPTION_BACKGROUND = 0x20;
inline constexpr uint32_t QZDTC_OPTION_NONCLIENTEDGE = 0x40;

struct QZEditDesign;
struct QZScrollBarDesign;
struct QZSpinButtonDesign;

struct QZComboBoxDesign {
    uint32_t options = 0;
    uint32_t style = 0;
    RECT position{0, 0, 0, 0};  // set by the dialog designer
    uint32_t flags = 0;
    CQZ_DIB* standard = nullptr;
    CQZ_DIB* pressed = nullptr;
    RECT comboPlacement{0, 0, 0, 0};
    RECT buttonPlacement{0, 0, 0, 0};
    uint32_t unset1 = 0;
    uint32_t buttonFlags = 0;
    uint32_t buttonXFlags = 0;
    int32_t leftPixels = 0;
    COLORREF backgroundColor = 0, backgroundSelectedColor = 0, textColor = 0, selectedTextColor = 0,
             disabledTextColor = 0, buttonTextColor = 0, buttonPressedColor = 0, buttonMouseOverColor = 0,
             buttonHighlightColor = 0, buttonDisabledColor = 0, buttonBackgroundColor = 0;
    LOGFONT font{};
    CQZ_DIB* disabled = nullptr;
    RECT comboDisabledPlacement{0, 0, 0, 0};
    CQZ_DIB* hilite = nullptr;
    RECT comboMouseOverPlacement{0, 0, 0, 0};
    void* unsetPointer = nullptr;
    RECT unsetRect1{0, 0, 0, 0};
    uint16_t unset16 = 0;
    RECT unsetRect2{0, 0, 0, 0};
    int32_t menuAlign = 0;
    uint32_t menuPopupFlagsToAdd = 0;
    uint32_t menuPopupFlagsToRemove = 0;
    CQZ_DIB* customBackground = nullptr;
    QZBitmapPlacement customBackgroundPlacement = InitialDesignPlacement();
    const QZComboBoxDesign* customCombo = nullptr;
    const QZEditDesign* customEdit = nullptr;
    RECT buttonTextOffset{0, 0, 0, 0};
    uint32_t buttonTextFormat = 0;
    std::string menuBreakString;  // owned
    uint32_t unset2[2] = {0, 0};
    QZMenuDesign menu;
};

// One skinned scroll bar a control makes for itself.
struct QZScrollBarSpec {
    uint32_t unset = 0;
    const QZScrollBarDesign* design = nullptr;
    uint32_t style = 0;
    uint32_t exStyle = 0;
};

struct QZEditDesign {
    uint32_t options = 0;
    uint32_t designer[5] = {0, 0, 0, 0, 0};
    uint32_t flags = 0;
    uint32_t extendedFlags = 0;
    // Init's values, set by the caller (templates leave them).
    float step = 0.0f;
    float maximum = 0.0f;
    float minimum = 0.0f;
    HFONT fontObject = nullptr;
    COLORREF backgroundColor = 0, textColor = 0, dialogColor = 0;
    RECT border{0, 0, 0, 0};
    // The corner marks of the active border, set by the caller.
    uint32_t activeBorderArms[2] = {0, 0};
    uint32_t activeBorderThickness = 0;
    COLORREF activeBorderColor = 0;
    COLORREF levelDisplayColor = 0, levelBackgroundColor = 0;
    uint16_t levelOffset = 0;
    uint16_t levelBarHeight = 0;
    char text[512] = {};  // set by the dialog designer
    LOGFONT font{};
    POINT scrollBarSize{0, 0};
    RECT scrollBarHOffset{0, 0, 0, 0};
    RECT scrollBarVOffset{0, 0, 0, 0};
    QZScrollBarSpec scrollBarH;
    QZScrollBarSpec scrollBarV;
    RECT nonClientEdge{0, 0, 0, 0};
    CQZ_DIB* background = nullptr;
    QZBitmapPlacement frame = InitialDesignPlacement();
};

struct QZListBoxDesign {
    uint32_t options = 0;
    uint32_t designer[5] = {0, 0, 0, 0, 0};
    uint32_t flags = 0;
    COLORREF backgroundColor = 0, backgroundSelectedColor = 0, textColor = 0, selectedTextColor = 0;
    LOGFONT font{};
    int32_t itemHeight = 0;
    const QZScrollBarDesign* vScrollBar = nullptr;
    const QZScrollBarDesign* hScrollBar = nullptr;
};

// One child part of a scroll bar.
struct QZChildControlSpec {
    const void* design = nullptr;  // a button, fader or static record
    uint32_t style = 0;
    uint32_t exStyle = 0;
    RECT rect{0, 0, 0, 0};  // the part's window when it is made anew
    RECT offset{0, 0, 0, 0};
    uint32_t id = 0;  // the dialog item a part subclasses
};

struct QZScrollBarDesign {
    uint32_t options = 0;
    uint32_t designer[5] = {0, 0, 0, 0, 0};
    uint32_t flags = 0;
    uint32_t unset = 0;
    // buttonLess, buttonMore, faderScroll, staticLess, staticMore.
    QZChildControlSpec parts[5];
};

struct QZSpinButtonDesign {
    uint32_t options = 0;
    uint32_t designer[5] = {0, 0, 0, 0, 0};
    uint32_t flags = 0;
    RECT correction{0, 0, 0, 0};
    // default up, default down, pressed up, pressed down, highlighted up, highlighted down.
    CQZ_DIB* bitmaps[6] = {};
    RECT placements[6] = {};
    RECT borders[6] = {};
};

struct QZRichEditDesign {
    uint32_t options = 0;
    uint32_t designer[5] = {0, 0, 0, 0, 0};
    uint32_t flags = 0;
    COLORREF backgroundColor = 0;
    POINT scrollBarSize{0, 0};
    QZScrollBarSpec scrollBarH;
    QZScrollBarSpec scrollBarV;
};

struct QZDateTimeDesign {
    uint32_t options = 0;
    uint32_t designer[6] = {0, 0, 10, 10, 0, 101};
    uint32_t unset[2] = {0, 0};
    uint32_t flags = 0;
    const QZComboBoxDesign* dropdown = nullptr;
    const QZSpinButtonDesign* spin = nullptr;
    LOGFONT font{};
    CQZ_DIB* background = nullptr;
    QZBitmapPlacement backgroundPlacement = InitialDesignPlacement();
    RECT nonClientEdge{0, 0, 0, 0};
};
