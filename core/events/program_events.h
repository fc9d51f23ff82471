#pragma once
// Program-wide announcements of changes to objects, projects, markers, the
// play state and the application state. Each broadcast first calls the
// registered listeners of its family (the root record's
// CGeneralProgramListenerAccu) and then runs the fixed follow-up reactions of
// other subsystems in their order (see program_event_services.h). Everything
// here runs on the user-interface thread.

#include <cstdint>

#include "platform/base/guid.h"

struct ProjektInfo;
struct PlayListEntry;
struct MarkerListEntry;

// Event codes with a follow-up of their own.
inline constexpr int kObjectEventRemoved = 1;
inline constexpr int kObjectEventMidiChanged = 10;
inline constexpr int kObjectEventGeometryChanged = 19;
inline constexpr int kProjectEventRemoved = 1;
inline constexpr int kProjectEventVideoFormat = 23;
inline constexpr int kProjectEventLoaded = 24;
inline constexpr int kProjectEventRestored = 41;  // an undo step was restored into the project
inline constexpr int kPlayStateStarting = 5;
inline constexpr int kPlayStateStopped = 6;
inline constexpr int kPlayStateEvent28 = 28;
// The position family a project event reaches with its value: the play
// position (value: the position), the marked range (value: its length) and a redraw.
inline constexpr int kPositionEventPlayPosition = 43;
inline constexpr int kPositionEventRangeChanged = 44;
inline constexpr int kPositionEventRedraw = 45;
inline constexpr int kMarkerEventAdded = 0;
inline constexpr int kMarkerEventRemoved = 1;
inline constexpr int kMarkerEventMoved = 3;
inline constexpr int kMarkerEventHitTest = 18;

// The message the main window gets after every play state broadcast (WM_USER + 147).
inline constexpr uint32_t kPlayStateChangedMessage = 1171;
// Output subtype asked of a reopened media reader: RGB24.
inline constexpr GUID kMediaSubtypeRGB24 = {0xE436EB7D, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};

// Switches the listener calls of every broadcast off and on (follow-ups still run).
void EnableProgramBroadcasts(bool enabled);

// Object family; a null project is looked up from the object.
void BroadcastObjectEvent(ProjektInfo* pi, PlayListEntry* ple, int event);
// The same for a caller that already knows which virtual project holds the
// object: null means none does (an unlinked object) and is passed on as is,
// without a walk over every object.
void BroadcastObjectEventHeldBy(ProjektInfo* holder, PlayListEntry* ple, int event);
// Events 30..35 with a value; no follow-ups.
void BroadcastObjectParameterEvent(ProjektInfo* pi, PlayListEntry* ple, int event, int value);
// Event 10 for every selected object of every track of the project.
void BroadcastObjectEventAll(ProjektInfo* pi);

// Project family. Only events 37 and 38 go on for a project that is neither
// a loaded virtual project nor a wave project; a given other project must be
// a loaded virtual project. Events 43..45 also reach the position listeners
// with (project, value).
void BroadcastProjectEvent(ProjektInfo* pi, ProjektInfo* other, int event, int value);
void BroadcastProjectEventWrap(ProjektInfo* pi, ProjektInfo* other, int event, int value);

// Play state family: 5 playback starts, 6 playback stopped, 28 and others.
// A project that is not loaded ends the broadcast; a null project goes on.
void BroadcastPlayState(ProjektInfo* pi, int event);

// Marker family.
void BroadcastMarkerEvent(ProjektInfo* pi, MarkerListEntry* mle, int event);

// Application state family (events 48, 49, 51, 52); no follow-ups.
void BroadcastApplicationState(int event);

// Hands the position to MIDI machine control; no listeners.
void SendMachineControlPosition(ProjektInfo* pi, int32_t position);
