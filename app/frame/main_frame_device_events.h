#pragma once
// The main frame's side of device broadcasts and AutoPlay actions: the one
// state of the running program and the frame's answers to its questions.

#include "app/system/device_events.h"
#include "platform/base/wintypes.h"

// The program's device events over the main frame.
DeviceEvents& MainFrameDeviceEvents();

// The frame's window procedure hands the device broadcast here (the deferred
// blank-disc action comes through the frame's message table). True when the
// message was the broadcast.
bool OnMainFrameDeviceMessage(HWND frame, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
