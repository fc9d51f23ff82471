#pragma once
// The record mode setting and the record decision: the user picks which kind
// of recording to start (audio/video capture, DV capture, the recording
// selection, the video recorder, screen capture...), and the chosen kind's
// command goes to the main window as a menu command would. The dialog
// belongs to the user interface; until it is installed the decision answers
// "not available" and sends nothing.

#include <cstdint>

#include "platform/ui/messages.h"
#include "platform/ui/ui_types.h"

// Writes the mode as "RecMode" into the settings section "AudioVideo Record".
void SetRecordMode(int32_t mode);

// The record decision dialog: true when it ended with OK, with the chosen kind.
class IRecordDecisionUi {
public:
    virtual ~IRecordDecisionUi() = default;
    virtual bool AskRecordKind(int32_t& kind) = 0;
};
// Null restores the default (no dialog: nothing is chosen).
void SetRecordDecisionUi(IRecordDecisionUi* ui);

// The command of a kind (1 → 33405, 2 → 33311, 8 → 33192, 16 → 34175,
// 32 → 33419, 64 → 34377, 128 → 35093, 256 → 35189, 512 → 35298); 0 for others.
uint32_t RecordDecisionCommand(int32_t kind);

// Shows the dialog; after OK the chosen kind's command is posted as
// WM_COMMAND to `mainWindow`, or to the calling thread's queue without one.
// Returns the command posted, 0 when nothing was.
uint32_t ShowRecordDecision(HWND mainWindow);
