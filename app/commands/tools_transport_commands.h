#pragma once
// The document's tool, assistant and transport commands: the J, K and L
// keys handed to the transport's shuttle driver, the soundtrack and arrangement assistants, the
// tool dialogs, a track added at the bottom, the switch between the shown
// movies, splitting a movie onto CDs, the online export entries of the main
// window (web links open only as http and https addresses), the configured
// creation link, and the render measurement and diagnostic windows.
// User-interface thread only.

#include <cstdint>
#include <string>

#include "app/commands/document_commands.h"
#include "app/commands/tools_transport_services.h"

struct ProjektInfo;

// A movie holds at most this many tracks; Add track does nothing beyond.
inline constexpr int32_t kMaxMovieTracks = 99;

// The online export entries: ids 7426..7446, the service type of a web link.
inline constexpr UINT kFirstOnlineExportCommand = 7426;
inline constexpr UINT kLastOnlineExportCommand = 7446;
inline constexpr int kOnlineServiceWebLink = 6;

// Strings of the commands.
inline constexpr long kStringNoTrackForDynamicEffects = 5560;
inline constexpr long kStringLinkFailed = 7173;
inline constexpr long kStringDynamicEffectsCaption = 1900;
inline constexpr long kStringExportMovieTitle = 402;
inline constexpr long kStringWaveFilesFilter = 1518;
inline constexpr long kStringOverwriteQuestion = 1642;
inline constexpr long kStringOverwrite = 1643;
// The working folder of exports.
inline constexpr int kExportFolderKind = 7;

// --- online export entries --------------------------------------------------

// The main window keeps the entries of the menu it builds; an id without an
// entry does nothing.
void SetOnlineExportEntry(UINT id, const OnlineExportEntry& entry);
void ClearOnlineExportEntries();
const OnlineExportEntry* FindOnlineExportEntry(UINT id);
// A link that came from the network: only an http or https address with a
// host, without spaces or control characters, at most 1023 bytes.
bool IsWebAddress(const std::string& text);
// Opens a link from the network through the launcher with an argv; false
// (nothing started, a log line) for anything but a web address.
bool OpenNetworkLink(const std::string& text);

void OnlineExportEntryCommand(DocumentCommandContext& context, UINT id);
void UpdateOnlineExportEntry(DocumentCommandContext& context, CCmdUI& ui);

// --- measurements -----------------------------------------------------------

// The render measurement: 1000 frames at 0, 1764, ... samples rendered
// through the frame cache, timed on the program clock (Escape ends it early).
struct RenderMeasurement {
    bool ran = false;  // false: nothing could render
    int32_t frames = 0;
    uint32_t durationMs = 0;
};
RenderMeasurement MeasureRendering(ProjektInfo* pi);
// "Duration: ... ms\nAverage per Frame ... ms\nPercent Realtime ..."
std::string RenderMeasurementText(const RenderMeasurement& measurement);

// --- the rows' handlers -----------------------------------------------------

void ShuttleCommand(DocumentCommandContext& context);
void SoundtrackAssistantCommand(DocumentCommandContext& context);
void ArrangementAssistantCommand(DocumentCommandContext& context);
void SaveObjectGroupCommand(DocumentCommandContext& context);
// 33310: the movie's general properties (the properties dialog, first page).
void MoviePropertiesCommand(DocumentCommandContext& context);
// "Export movie information as EDL...": the "Create EDL" dialog for the movie.
void EdlExportCommand(DocumentCommandContext& context);
void AudioVideoOffsetCommand(DocumentCommandContext& context);
void UpdateAudioVideoOffset(DocumentCommandContext& context, CCmdUI& ui);
void TrackDynamicEffectsCommand(DocumentCommandContext& context);
void UpdateTrackDynamicEffects(DocumentCommandContext& context, CCmdUI& ui);
void AddTrackCommand(DocumentCommandContext& context);
void SwitchProjectCommand(DocumentCommandContext& context);
void UpdateSwitchProject(DocumentCommandContext& context, CCmdUI& ui);
void SplitOntoCdsCommand(DocumentCommandContext& context);
void DiscMakerScreenCommand(DocumentCommandContext& context);
void LeaveContextHelpCommand(DocumentCommandContext& context);
void StopPlaybackCommand(DocumentCommandContext& context);
void StartCursorTraceCommand(DocumentCommandContext& context);
void CreationLinkCommand(DocumentCommandContext& context);
// While nothing plays: the start marker one frame right (33375), one pixel
// of the view right (33379) or left (33382).
void MoveStartMarkerCommand(DocumentCommandContext& context);
// While something plays: only the stop. Else the movie's sound mixed down
// into a wave file chosen in the export folder (an existing file asked
// about; Cancel there shows the dialog again).
void ExportMovieAudioCommand(DocumentCommandContext& context);
void UpdateExportMovieAudio(DocumentCommandContext& context, CCmdUI& ui);
void ExplorerDocumentCommand(DocumentCommandContext& context);
void DocumentSettingsPageCommand(DocumentCommandContext& context);
void FrameCacheSettingsCommand(DocumentCommandContext& context);
void FrameCacheWindowCommand(DocumentCommandContext& context);
void RenderMeasurementCommand(DocumentCommandContext& context);
void AllocatorWindowCommand(DocumentCommandContext& context);
