#pragma once
// The skinned button's option, flag and index values: the creation-record
// options the record's header does not name (gui/designs/uni_button_design.h
// holds the others), the QZB_ flags of its design style, the QZB_XFLG_ flags
// of its design extended style, the state bits, image indexes, colour
// selectors, handled keys and the messages it sends its parent.

#include <cstdint>

inline constexpr uint32_t QZB_OPT_SUBCLASS = 0x1;
inline constexpr uint32_t QZB_OPT_CREATE = 0x2;
inline constexpr uint32_t QZB_OPT_MOVEWINDOW = 0x8;
inline constexpr uint32_t QZB_OPT_INIT = 0x400;
inline constexpr uint32_t QZB_OPT_MOUSEOVERSTATE = 0x1000;
inline constexpr uint32_t QZB_OPT_SETDISABLED = 0x2000;
inline constexpr uint32_t QZB_OPT_BORDERSTYLE = 0x20000;
inline constexpr uint32_t QZB_OPT_STARTICONANIMATION = 0x40000000;

inline constexpr uint32_t QZB_STATUS = 0x1;
inline constexpr uint32_t QZB_GETTEXT = 0x2;
inline constexpr uint32_t QZB_BITMAP_SIZE = 0x8;
inline constexpr uint32_t QZB_RADIO = 0x10;
inline constexpr uint32_t QZB_COLORBUTTON = 0x20;
inline constexpr uint32_t QZB_MULTILINE = 0x40;
inline constexpr uint32_t QZB_PRESS_BUTTON = 0x4000;
inline constexpr uint32_t QZB_NO_LBUTTONDOWN = 0x10000;
inline constexpr uint32_t QZB_ANIMATION_CTRL = 0x40000;
inline constexpr uint32_t QZB_POSTMESSAGE_CTRL = 0x80000;
inline constexpr uint32_t QZB_TEXT_LEFT = 0x100000;
inline constexpr uint32_t QZB_TEXT_RIGHT = 0x200000;
inline constexpr uint32_t QZB_TEXT_TOP = 0x400000;
inline constexpr uint32_t QZB_TEXT_BOTTOM = 0x800000;
inline constexpr uint32_t QZB_HILITE_PRESSED_TXT = 0x1000000;
inline constexpr uint32_t QZB_GENERIC_GRAPHICS = 0x4000000;
inline constexpr uint32_t QZB_MULTIPLE_FONTS = 0x8000000;
inline constexpr uint32_t QZB_NO_FOCUSFRAME = 0x10000000;
inline constexpr uint32_t QZB_FOCUSONLBUTTON = 0x20000000;
inline constexpr uint32_t QZB_HANDLE_SHORTCUTS = 0x80000000;

inline constexpr uint32_t QZB_XFLG_OWNERDRAWSTYLE = 0x1;
inline constexpr uint32_t QZB_XFLG_UPDATEWINDOW = 0x4;
inline constexpr uint32_t QZB_XFLG_MINEXTENDSIZE = 0x10;
inline constexpr uint32_t QZB_XFLG_NOTABSTOP = 0x20;
inline constexpr uint32_t QZB_XFLG_GENERICDRAWING = 0x40;
inline constexpr uint32_t QZB_XFLG_DYNAMICHRESIZE = 0x100;
inline constexpr uint32_t QZB_XFLG_DYNAMICVRESIZE = 0x200;
inline constexpr uint32_t QZB_XFLG_CLOSEBUTTON = 0x400;
inline constexpr uint32_t QZB_XFLG_USESTATEDIBS = 0x800;
inline constexpr uint32_t QZB_XFLG_MARKUPTEXTFORMAT = 0x2000;
inline constexpr uint32_t QZB_XFLG_MOUSEOVERFOCUS = 0x4000;
inline constexpr uint32_t QZB_XFLG_NOTABSTOPREMOVE = 0x8000;

// Image indexes (SetDib, GetDib) and state-bitmap types.
inline constexpr int32_t QZB_DIB_INVALID = -1;
inline constexpr int32_t QZB_DIB_STANDARD = 0;
inline constexpr int32_t QZB_DIB_SECOND = 1;
inline constexpr int32_t QZB_DIB_THIRD = 2;
inline constexpr int32_t QZB_DIB_FOURTH = 3;
inline constexpr int32_t QZB_DIB_FIFTH = 4;
inline constexpr int32_t QZB_DIB_PRESSED = 5;
inline constexpr int32_t QZB_DIB_DISABLED = 6;
inline constexpr int32_t QZB_DIB_MOUSEOVER = 7;
inline constexpr int32_t QZB_DIB_MARKER = 8;
inline constexpr int32_t QZB_COUNT_DIBS = 9;

// Marker styles (where the marker sits, and its sunken frame).
inline constexpr uint32_t QZB_MST_NONE = 0;
inline constexpr uint32_t QZB_MST_MARGINS = 1;
inline constexpr uint32_t QZB_MST_CENTERED = 2;
inline constexpr uint32_t QZB_MST_BORDER = 4;

// Types of the generic options: how state bitmaps are generated and the face placed.
inline constexpr uint16_t QZB_GENERIC_NONE = 0;
inline constexpr uint16_t QZB_GENERIC_HORIZONTAL = 1;
inline constexpr uint16_t QZB_GENERIC_GENERATE = 2;

// Colour selectors of SetTextColor and GetTextColor.
inline constexpr uint32_t QZB_COLOR_TEXT = 1;
inline constexpr uint32_t QZB_COLOR_HILITE = 2;
inline constexpr uint32_t QZB_COLOR_DISABLED = 4;
inline constexpr uint32_t QZB_COLOR_PRESSED = 8;
inline constexpr uint32_t QZB_COLOR_MOUSEOVER = 16;
inline constexpr uint32_t QZB_COLOR_BACKGROUND = 32;
inline constexpr uint32_t QZB_COLOR_BORDER = 64;
inline constexpr uint32_t QZB_COLOR_MARKER = 128;

// Keys that click the button (SetHandledKeys).
inline constexpr uint32_t QZB_HANDLE_NONE = 0;
inline constexpr uint32_t QZB_HANDLE_COMPATIBLE = 0;
inline constexpr uint32_t QZB_HANDLE_RETURN = 0x1;
inline constexpr uint32_t QZB_HANDLE_PRIOR = 0x2;
inline constexpr uint32_t QZB_HANDLE_NEXT = 0x4;
inline constexpr uint32_t QZB_HANDLE_SPACE = 0x8;
inline constexpr uint32_t QZB_HANDLE_DEFAULT = 0x7;

// Bits of the button's state word (the control base's state).
inline constexpr uint32_t kButtonEnabled = 0x1;
inline constexpr uint32_t kButtonPressed = 0x2;
inline constexpr uint32_t kButtonHovered = 0x4;
inline constexpr uint32_t kButtonLeftCaptured = 0x8;
inline constexpr uint32_t kButtonRightCaptured = 0x10;
inline constexpr uint32_t kButtonFocused = 0x20;
inline constexpr uint32_t kButtonChecked = 0x40;
inline constexpr uint32_t kButtonHasText = 0x80;
inline constexpr uint32_t kButtonInactive = 0x400;

// What the button tells its parent: the message before a press, the
// WM_COMMAND codes of a press and a click (before BN_CLICKED), and the
// answers to the list boxes' registered drop messages.
inline constexpr unsigned kButtonPressMessage = 0x9029;
inline constexpr unsigned kButtonQueryDropMessage = 0x9000;
inline constexpr unsigned kButtonDoDropMessage = 0x9001;
inline constexpr unsigned kButtonCodePressed = 0x9002;
inline constexpr unsigned kButtonCodeClicked = 0x9003;
inline constexpr unsigned kButtonCodeDoubleClicked = 5;
inline constexpr unsigned kButtonCodeRightReleased = 2;
inline constexpr unsigned kButtonCodeRepeat = 0;

// Timers of the button.
inline constexpr unsigned kButtonAnimationTimer = 1;
inline constexpr unsigned kButtonAnimationTimerOfCommandOne = 2;
inline constexpr unsigned kButtonHoverDelayTimer = 16;
inline constexpr unsigned kButtonHoverAnimationTimer = 32;
inline constexpr unsigned kButtonHoverPollTimer = 48;
inline constexpr unsigned kButtonRepeatTimer = 64;
