#pragma once
// The lowest layer of user messages: a finished text shown in a message box.
// Core code calls these from any thread; the user interface installs the real
// boxes at start-up (and marshals them to its own thread). Without one (tests,
// batch runs, no display) the text is logged and the box's default button is
// the answer, so no thread ever waits for a user who is not there.

#include <cstdint>
#include <string>

#include "platform/base/dialog_results.h"

// Type bits: bits 0..3 the button set, 4..7 the icon, 8..11 the default button.
inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_OKCANCEL = 0x1;
inline constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
inline constexpr unsigned MB_YESNOCANCEL = 0x3;
inline constexpr unsigned MB_YESNO = 0x4;
inline constexpr unsigned MB_RETRYCANCEL = 0x5;
inline constexpr unsigned MB_TYPEMASK = 0xF;
inline constexpr unsigned MB_ICONHAND = 0x10;
inline constexpr unsigned MB_ICONERROR = MB_ICONHAND;
inline constexpr unsigned MB_ICONSTOP = MB_ICONHAND;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x30;
inline constexpr unsigned MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr unsigned MB_ICONASTERISK = 0x40;
inline constexpr unsigned MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr unsigned MB_ICONMASK = 0xF0;
inline constexpr unsigned MB_DEFBUTTON1 = 0x000;
inline constexpr unsigned MB_DEFBUTTON2 = 0x100;
inline constexpr unsigned MB_DEFBUTTON3 = 0x200;
inline constexpr unsigned MB_DEFBUTTON4 = 0x300;
inline constexpr unsigned MB_DEFMASK = 0xF00;

// Dialog results (the answers of a box): IDOK .. IDNO of platform/base/dialog_results.h.

// The answer a head-less box gives: its default button (the first when the
// default-button bits name none of its buttons).
int DefaultMessageBoxAnswer(unsigned type);

// The skinned box with type bits and flags; its answer.
int ShowMessageBox(const char* text, unsigned type, unsigned flags);
// One OK button: ShowMessageBox(text, MB_OK, 0).
int ShowMessage(const char* text);
int ShowMessageBoxWrap(const char* text, unsigned type, unsigned flags);
// The framework's plain box; used by InternalError.
int ShowPlainMessageBox(const char* text, const char* caption, unsigned type);

// The program's message by string identifier (a text the program lacks shows
// with one OK button) or a finished text, after the main window took the
// focus. A box that could not be shown at all leaves a note in the main
// window's hint line.
void ShowMessageID(long id, uint32_t type);
int ShowMessageText(const char* text, uint32_t type);
