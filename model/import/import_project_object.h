#pragma once
// Creating objects from the import project, the root record's current
// import media project (CreateObjectFromLoadedProject, which makes a loaded
// project the import project first, is declared with the loader's other
// entry points in load_file_as_object_stand_ins.h).

#include <cstdint>

#include "model/import/load_file_as_object_stand_ins.h"

// Further option bits of CreateObjectFromLoadedProject.
inline constexpr uint32_t kCreateObjectNo3DEditor = 0x100;            // bit 8
inline constexpr uint32_t kCreateObjectHideKeyMode = 0x2000;          // bit 13
inline constexpr uint32_t kCreateObjectNoSoundtrack = 0x8200;         // bits 9 and 15
inline constexpr uint32_t kCreateObjectNoScrollToObject = 0x800000;   // bit 23
inline constexpr uint32_t kCreateObjectNoFormatQuestion = 0x4000000;  // bit 26
inline constexpr uint32_t kCreateObjectLoaderFlags576 = 0x40000;      // bit 18
inline constexpr uint32_t kCreateObjectLoaderChosen = 0x8000000;      // bit 27

// Bits of the program-wide flag word ("Factors"/"Flags") set while an
// object is made from the import project.
inline constexpr uint32_t kCreatingObjectFlags = 0x78000;

// The import project becomes objects of the project (null: the current
// project) on the track at the position (INT_MAX: the free place; a slot in
// a storyboard): the track follows the media kind (unless option 20), the
// position is snapped, the first sound gives an empty movie its tempo, the
// movie may adapt its format, pictures are fitted, a video gets its
// soundtrack, a 3D title opens the 3D editor (unless option 8), a title the
// title editor (null when the editing removed it), audio is lowered by 6 dB
// (unless option 22). insertOptions go
// to InsertVideoSoundtrack. The program-wide flag word's bits 0x78000 are
// set meanwhile and put back. The last object made, or null.
PlayListEntry* CreateObjectFromImportProject(int32_t track, int32_t position, ProjektInfo* pi,
                                             uint32_t insertOptions, uint32_t objectFlags2,
                                             uint32_t options);

// False for media that needs a video reader (video files, 3D objects,
// titles); such media becomes objects when a video reader is installed.
bool MediaCanBecomeObject(uint32_t material);

// Loads the soundtrack of the newly inserted video object and inserts it as
// grouped audio objects directly below the video (new tracks make room when
// that place is taken), trimmed to the video. The soundtrack object, or null
// when the video has none, it cannot be loaded, or its surround streams
// would be needed.
PlayListEntry* InsertSoundtrackOfVideo(ProjektInfo* pi, PlayListEntry* video,
                                       uint32_t insertOptions, uint32_t objectFlags2,
                                       uint32_t options);
