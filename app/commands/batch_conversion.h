#pragma once
// "Batch conversion...": the program's side of the batch of exports. The
// movie's objects (after the question, when its first track holds more than
// one) or the movie itself are queued, edited in the batch configuration
// dialog and, on "Start processing", run through the export engine with the
// main window's progress and Escape; each entry's outcome is listed in the
// result list, and a shut-down asked for goes through the main window's
// count-down.

#include "platform/base/hresult.h"

struct ProjektInfo;

// Runs the batch of `project` (`fromProject` set) or of the media explorer's
// files (not offered by this build: the batch says it found none). The
// batch's result: S_OK when its last entry was written, 0x80040001 when
// nothing ran (Cancel, nothing queued), 0x80040006 after a cancel, else the
// last entry's failure; E_INVALIDARG without a project to take the entries from.
HRESULT RunBatchConversion(bool fromProject, ProjektInfo* project);
