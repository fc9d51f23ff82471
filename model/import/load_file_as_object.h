#pragma once
// The one entry through which a file the user drops, opens or picks becomes
// part of an arrangement: by the file's kind it is placed as a new object
// (media and the program's object files), or applied to an object already
// at the drop place (effect settings, transitions, titles, 3D titles).
// User-interface thread only; may run nested once (a picture's voice memo).

#include <cstdint>

struct ProjektInfo;
struct PlayListEntry;

// Load flags (the `flags` argument). Bits not named here are handed on to
// the object creation, the target search and the placement.
inline constexpr uint32_t kLoadKeepCreationMode = 0x1;        // object files: creation mode without bit 0x1
inline constexpr uint32_t kLoadKeepPlaying = 0x4;             // object files: arrangement playback goes on
inline constexpr uint32_t kLoadVideoEffectTarget = 0x10;      // added for the target of a video effect file
inline constexpr uint32_t kLoadNoExplorerRefresh = 0x20;      // media: explorer marks not refreshed
inline constexpr uint32_t kLoadNoCoveredTitle = 0x80;         // titles: no covered object below the target
inline constexpr uint32_t kLoadNoTitleEditor = 0x100;         // titles: the editor is not opened
inline constexpr uint32_t kLoadAltRequest = 0x200;            // media: loader request 0x10004 instead of 4
inline constexpr uint32_t kLoadHighOption = 0x2000;           // media: loader option 0x100000 (high word)
inline constexpr uint32_t kLoadSlotAtPosition = 0x4000;       // object files: the slot is the object at the position
inline constexpr uint32_t kLoadAsSlotInsert = 0x10000;        // object files: slot insert outside slot mode
inline constexpr uint32_t kLoadOption10000 = 0x20000;         // media: loader option 0x10000
inline constexpr uint32_t kLoadOption200 = 0x40000;           // media: loader option 0x200
inline constexpr uint32_t kLoadOption1 = 0x200000;            // media: loader option 0x1
inline constexpr uint32_t kLoadKeepVolume = 0x400000;         // no -6 dB for the program maker's content
inline constexpr uint32_t kLoadReaderFlag8000 = 0x10000000;   // object files: reader flag 0x8000
inline constexpr uint32_t kLoadBroadcastAdded = 0x20000000;   // object event 42 for the new object

// Object events this sends.
inline constexpr int kObjectEventLoaded = 0;
inline constexpr int kObjectEventAdded = 42;

// Loads `path` (at most 259 characters) into the virtual project `pi` (null:
// the current project) on `track` at `position` (INT_MAX: automatic place;
// in a storyboard slot mode a slot number). tempoPath: a second path whose
// tempo scales an explicit position and beside which a picture's voice memo
// is looked for (callers pass the path itself or null). creationMode and
// objectFlags go to the object creation; loaderDefaults 0 adds the loader's
// defaults option; frameRange goes to the loader (-1 for none).
// The new object for media and object files; null otherwise, also when a
// file was applied to an existing object (the project is then marked changed).
PlayListEntry* LoadFileAsObject(const char* path, const char* tempoPath, int32_t track, int32_t position,
                                ProjektInfo* pi, int32_t creationMode, int loaderDefaults, uint32_t objectFlags,
                                uint32_t flags, int32_t frameRange);

// Closes a media project that the caller loaded when no object, view or
// arrangement uses it and it was not loaded before (`loadedBefore`): a
// failed load leaves the program as it was, with its file closed.
void CloseUnusedMedia(ProjektInfo* media, ProjektInfo* loadedBefore);
