#pragma once
// The command table of a project's document: one row per command or
// command-update entry (notification, first id, last id, handler kind,
// family, handler), searched in table order. The first row whose range holds
// the id and whose notification matches answers; an id the table does not
// hold is not the document's, and the framework's route goes on to the child
// frame, the main frame and the application.
//
// Most command families are not built yet: their command handlers write one
// log line and do nothing, their update handlers disable the entry, and an
// update request for one of their commands that has no update row of its own
// disables the entry as well. Nothing of a family that is not built reports
// success. User-interface thread only.

#include <cstdint>
#include <span>

#include "platform/afx/cmd_target.h"

class CDocument;
struct ProjektInfo;

// What a handler works on: the document, its project (may be null) and the
// id the table was searched for.
struct DocumentCommandContext {
    CDocument* document = nullptr;
    ProjektInfo* project = nullptr;
    UINT id = 0;
};

enum class CommandNotification : uint8_t { kCommand, kUpdate };

enum class CommandHandlerKind : uint8_t {
    kPlain,     // no arguments
    kRange,     // gets the id
    kExtended,  // gets the id and answers whether it took the command
    kUpdate,    // gets the command's user-interface state
};

// The families of document commands: each names the group of handlers its
// rows point at.
enum class CommandFamily : uint8_t {
    kEditing,          // range, selection, clipboard and undo
    kNavigation,       // zoom, scroll and navigation
    kDisplayFormat,    // display format, grid and tempo raster
    kObjectTools,      // object tools, audio processing, curves and transitions
    kCaptureImport,    // capture, import, disc and external programs
    kSaveBackup,       // saving, backups and new movies
    kAudioObjects,     // audio objects and audio effects
    kVideoObjects,     // video objects and video effects
    kTitles,           // titles
    kMoviesScenes,     // movies, scenes and popup menus
    kMarkers,          // markers and ranges
    kScreenLayout,     // screen, layout and display
    kOnline,           // online services, uploads and web links
    kToolsTransport,   // tools, assistants and transport
    kEmpty,            // accepted, and nothing happens
    kAvailability,     // the fixed update rules: always enabled, always off
    kCount
};
inline constexpr int kCommandFamilyCount = static_cast<int>(CommandFamily::kCount);
const char* CommandFamilyName(CommandFamily family);

using PlainCommandFn = void (*)(DocumentCommandContext&);
using RangeCommandFn = void (*)(DocumentCommandContext&, UINT id);
using ExtendedCommandFn = bool (*)(DocumentCommandContext&, UINT id);
using UpdateCommandFn = void (*)(DocumentCommandContext&, CCmdUI& ui);

// One of the four handler shapes; the row's kind says which.
union CommandHandlerFn {
    PlainCommandFn plain;
    RangeCommandFn range;
    ExtendedCommandFn extended;
    UpdateCommandFn update;
    constexpr CommandHandlerFn(PlainCommandFn f) : plain(f) {}
    constexpr CommandHandlerFn(RangeCommandFn f) : range(f) {}
    constexpr CommandHandlerFn(ExtendedCommandFn f) : extended(f) {}
    constexpr CommandHandlerFn(UpdateCommandFn f) : update(f) {}
};

struct DocumentCommandRow {
    CommandNotification notification;
    UINT firstId;
    UINT lastId;
    CommandHandlerKind kind;
    CommandFamily family;
    CommandHandlerFn handler;
};

// The whole table, in search order.
std::span<const DocumentCommandRow> DocumentCommandRows();
// The first row in table order for the id and notification, or null.
const DocumentCommandRow* FindDocumentCommandRow(UINT id, CommandNotification notification);
// True when the row's handler is its family's stand-in (the family is not built).
bool IsNotBuiltRow(const DocumentCommandRow& row);

// The document's part of OnCmdMsg: runs the row for the id (CN_COMMAND or
// CN_UPDATE_COMMAND_UI with its CCmdUI in extra), or with handlerInfo only
// answers whether the document takes it. False: not the document's.
bool DispatchDocumentCommand(CDocument* document, ProjektInfo* project, UINT id, int code, void* extra,
                             AFX_CMDHANDLERINFO* handlerInfo);

// What the document's commands ask outside themselves. Until the program
// installs its answers, a command of a family that is not built writes one
// trace line.
class IDocumentCommandServices {
public:
    virtual ~IDocumentCommandServices() = default;
    virtual void CommandNotAvailable(UINT id, CommandFamily family);
};
IDocumentCommandServices& DocumentCommandServices();
// Null restores the default; the caller keeps ownership.
void SetDocumentCommandServices(IDocumentCommandServices* services);
