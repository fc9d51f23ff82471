#pragma once
// The index of the core library's seams: what core asks of the layers above it
// (message boxes, requesters, small dialogs, progress windows, the logging console, the settings store,
// free space). The program's start-up installs them all through InstallCoreServices.

class IAppServices;
class IDrawingWindowGeometry;
class IFreeSpaceSource;
class ILoggerControlDialog;
class ILoggingConsoleUi;
class IMessageBoxUi;
class IProgramEventFollowUps;
class IProgramEventModel;
class IProgressUi;
class IRequesterUi;
class ISmallDialogsUi;

// One member per seam of the core library; null leaves the head-less default.
struct CoreServices {
    IDrawingWindowGeometry* drawingWindowGeometry = nullptr;  // core/dialogs/drawing_helpers.h
    ILoggingConsoleUi* loggingConsoleUi = nullptr;  // core/dialogs/logging_console_ui.h
    IRequesterUi* requesterUi = nullptr;  // core/dialogs/requester_ui.h
    ISmallDialogsUi* smallDialogsUi = nullptr;  // core/dialogs/small_dialogs_ui.h
    IProgressUi* progressUi = nullptr;  // core/dialogs/progress_ui.h
    IProgramEventFollowUps* programEventFollowUps = nullptr;  // core/events/program_event_services.h
    // The model fills this one itself (InstallModelServices), after its root record exists.
    IProgramEventModel* programEventModel = nullptr;  // core/events/program_event_services.h
    IFreeSpaceSource* freeSpaceSource = nullptr;  // core/files/file_system_limits.h
    ILoggerControlDialog* loggerControlDialog = nullptr;  // core/log/logger_registry.h
    IAppServices* appServices = nullptr;  // core/messages/app_services.h
    IMessageBoxUi* messageBoxUi = nullptr;  // core/messages/message_box_ui.h
};

// Installs every seam of the core library at once: the given answers, and the
// head-less defaults for the null members. The caller keeps ownership and installs
// an empty record again before destroying them.
void InstallCoreServices(const CoreServices& services);
