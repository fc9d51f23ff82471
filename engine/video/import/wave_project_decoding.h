#pragma once
// The sound of a media file decoded block by block into wave projects: one
// project of its first one or two channels, or for 5.1 sound three stereo
// projects "<name>_01", "_02" and "_03" (front, centre and low frequency,
// rear) whose tracks carry the speaker masks 6, 72 and 48. Escape or a
// failure leaves nothing behind: the projects made and their files go.

#include <cstdint>
#include <string>

#include "engine/video/readers/audio_reader.h"

struct ProjektInfo;

inline constexpr long kStringDecodeNoSpace = 5211;

// Decodes through the reader (opened on `source` here when it is not open
// yet; closed again then) into `count` (1 or 3) projects in the folder of
// `target`, named after it without its extension; projects[0..count) get
// them. False when the reader gives no usable sound (bits other than 8, 16,
// 24 or 32, no channels, fewer channels than the outputs need), the volume
// lacks the space (message 5211 naming the folder), a project cannot be
// made, a read or write fails, or the user pressed Escape.
bool DecodeToWaveProjects(IQZBasicAudioReader* reader, const std::string& source, ProjektInfo** projects,
                          int32_t count, const std::string& target);
