#pragma once
// Makes the library's real control classes known to the dialog designer:
// the class services answer them first and hand every other class to the
// services that were in use before, and the buttons get their drawing
// objects and image animations. The program's start-up installs them and
// its end removes them again.

#include <string>

#include "gui/dialogs/control_classes_services.h"

// The simple control as the designer knows it; its window is a "Static".
inline constexpr const char* kSimpleControlClassName = "CQZ_SimpleControl";
// The value controls that draw for themselves, both over a "Static".
inline constexpr const char* kPointFieldClassName = "CQZ_PointField";
inline constexpr const char* kColorWheelClassName = "CQZ_ColorWheel";
// The fader, over a "Static", built from its record.
inline constexpr const char* kFaderClassName = "CQZ_Fader";
inline constexpr const char* kPeakMeterClassName = "CQZ_PeakMeterCtrl";
// The rotary knob, over a "Static", built from its record.
inline constexpr const char* kKnobClassName = "CQZ_Knob";
// The progress bar, a level meter built from a meter record.
inline constexpr const char* kProgressClassName = "CQZ_ProgressCtrl";
// The skinned scroll bar, over a "ScrollBar", with its parts beside it.
inline constexpr const char* kScrollBarClassName = "CQZ_ScrollBar";
// The skinned edit, over an "Edit", built from its record.
inline constexpr const char* kEditClassName = "CQZ_Edit";
// The skinned combo box, over a "ComboBox", built from its record.
inline constexpr const char* kComboBoxClassName = "CQZ_ComboBox";
// The skinned list view. It has no template: the designer makes the object
// and its dialog subclasses the list view item and sets it up.
inline constexpr const char* kListCtrlClassName = "CQZ_ListCtrl";
// The skinned spin button, over a "msctls_updown32", built from its record.
inline constexpr const char* kSpinButtonClassName = "CQZ_SpinButtonCtrl";
// The skinned date and time field, over a "SysDateTimePick32", built from its record.
inline constexpr const char* kDateTimeClassName = "CQZ_DateTimeCtrl";
// The skinned status bar. It has no template: the designer makes the object
// and its dialog subclasses (or creates) the status bar window and gives it
// parts, texts and flags.
inline constexpr const char* kStatusBarClassName = "CQZ_StatusBarCtrl";
// The skinned list box, over a "ListBox", built from its record.
inline constexpr const char* kListBoxClassName = "CQZ_ListBox";
// The skinned rich edit, over a "RichEdit20A", built from its record.
inline constexpr const char* kRichEditClassName = "CQZ_RichEditCtrlEx";
// The skinned tab control. It has no template either: its dialog subclasses
// the tab item, sets its options and inserts its tabs and their buttons.
inline constexpr const char* kTabCtrlClassName = "CQZ_TabCtrl";

// Installs the services once (a second call changes nothing); true when installed now.
bool InstallGuiControls();
// The services in use before InstallGuiControls come back (unless others
// were set over them since, which may still forward to them).
void UninstallGuiControls();
bool AreGuiControlsInstalled();
