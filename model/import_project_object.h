#pragma once
// Creating objects from a loaded media project (declared with the loader's
// other entry points in load_file_as_object_deps.h).

#include <cstdint>

#include "model/load_file_as_object_deps.h"

// Further option bits of CreateObjectFromLoadedProject.
inline constexpr uint32_t kCreateObjectHideKeyMode = 0x2000;            // bit 13
inline constexpr uint32_t kCreateObjectNoSoundtrack = 0x8200;           // bits 9 and 15
inline constexpr uint32_t kCreateObjectNoScrollToObject = 0x800000;     // bit 23
inline constexpr uint32_t kCreateObjectNoFormatQuestion = 0x4000000;    // bit 26
inline constexpr uint32_t kCreateObjectLoaderFlags576 = 0x40000;        // bit 18
inline constexpr uint32_t kCreateObjectLoaderChosen = 0x8000000;        // bit 27

// Bits of the program-wide flag word ("Factors"/"Flags") set while an
// object is made from the import project.
inline constexpr uint32_t kCreatingObjectFlags = 0x78000;

// False for media that needs a video reader (video files, 3D objects,
// titles); video files become objects when a video reader is installed.
bool MediaCanBecomeObject(uint32_t material);

// Loads the soundtrack of the newly inserted video object and inserts it as
// grouped audio objects directly below the video (new tracks make room when
// that place is taken), trimmed to the video. The soundtrack object, or null
// when the video has none, it cannot be loaded, or its surround streams
// would be needed.
PlayListEntry* InsertSoundtrackOfVideo(ProjektInfo* pi, PlayListEntry* video, uint32_t insertOptions,
                                       uint32_t objectFlags2, uint32_t options);
