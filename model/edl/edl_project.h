#pragma once
// Edit decision lists and arrangements: WriteEdlText describes a virtual
// project (its used sources, the objects with material on every track, the
// track volume and pan curves and the marker list) and writes it into an
// open file; ImportEdlText rebuilds such a description in the current
// virtual project (or a new one), loading every source through the media
// loader, so that moved or missing files go through its usual search and
// questions. User-interface thread only.

#include <cstdint>
#include <string>

#include "model/edl/edl_text.h"
#include "platform/riff/mmio.h"

struct ProjektInfo;
struct PlayListEntry;

// Material bits of a source's creation flags: picture or video, audio.
inline constexpr uint32_t kEdlVideoMaterial = 0x2010;
inline constexpr uint32_t kEdlAudioMaterial = 0x20000023;
// Objects whose media has none of these bits are not written.
inline constexpr uint32_t kEdlObjectMaterial = 0x2033;
// pi_Flags of a wave project loaded by the import; of one that holds the
// sound of a video file.
inline constexpr uint32_t kEdlLoadedSource = 0x1000;
inline constexpr uint32_t kEdlSoundOfVideo = 0x2000000;
// An EDL file larger than this is not read (100,000 objects take about 25 MB).
inline constexpr int64_t kEdlMaxFileBytes = int64_t{256} << 20;

// Effect ids of the two track curves the format carries.
inline constexpr int32_t kEdlVolumeCurve = 0;
inline constexpr int32_t kEdlPanCurve = 30;

bool IsEdlSourceMaterial(const ProjektInfo* wave);
bool HasEdlMaterial(const PlayListEntry* ple);
// ".avi", ".mpg" and the other video and picture extensions the import
// loads as the sound of a video.
bool IsEdlVideoExtension(const std::string& path);

// The document that describes the project (sources numbered from 1 in the
// order of the loaded wave projects). markerProject, when not null, gives
// the marker list. False with *error when a source path is too long.
bool BuildEdlDocument(ProjektInfo* pi, bool surround, ProjektInfo* markerProject, EdlDocument& document,
                      std::string* error);
// Writes the project's EDL into the open file (errors reported with
// fileName). 1 on success, 0 when the project cannot be described or a
// write was short.
int WriteEdlText(ProjektInfo* pi, HMMIO file, const char* fileName, bool surround, ProjektInfo* markerProject);

// Reads the open file from its start and rebuilds the arrangement in the
// current project (a new one named title + ".ZUZ" when there is none). The
// remove flags delete video or audio objects of unmuted tracks first. The
// project that received the EDL, or null (nothing changed) for a file that
// is no EDL, too large or unreadable.
ProjektInfo* ImportEdlText(HMMIO file, const char* title, const char* path, bool removeVideo, bool removeAudio);
// The same from text already read.
ProjektInfo* ImportEdlTextFrom(std::string_view text, const char* title, bool removeVideo, bool removeAudio);
