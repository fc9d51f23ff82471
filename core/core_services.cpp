/*
 * Passes each member of one record to the setter of the module that uses it.
 */
#include "core/core_services.h"

#include "core/dialogs/drawing_helpers.h"
#include "core/dialogs/logging_console_ui.h"
#include "core/dialogs/progress_ui.h"
#include "core/dialogs/requester_ui.h"
#include "core/dialogs/small_dialogs_ui.h"
#include "core/events/program_event_services.h"
#include "core/files/file_system_limits.h"
#include "core/log/logger_registry.h"
#include "core/messages/app_services.h"
#include "core/messages/message_box_ui.h"

// Nothing is merged with an earlier call: each setter runs even for a null member. A record with
// only messageBoxUi set hands null to the other ten, so a later call must carry programEventModel
// again to keep it.
void InstallCoreServices(const CoreServices& services) {
    SetDrawingWindowGeometry(services.drawingWindowGeometry);
    SetLoggingConsoleUi(services.loggingConsoleUi);
    SetRequesterUi(services.requesterUi);
    SetSmallDialogsUi(services.smallDialogsUi);
    SetProgressUi(services.progressUi);
    SetProgramEventFollowUps(services.programEventFollowUps);
    SetProgramEventModel(services.programEventModel);
    SetFreeSpaceSource(services.freeSpaceSource);
    SetLoggerControlDialog(services.loggerControlDialog);
    SetAppServices(services.appServices);
    SetMessageBoxUi(services.messageBoxUi);
}
