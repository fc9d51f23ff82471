#pragma once
// The chunks a project keeps beside its sound in wave files and in its own
// "KTRV" files: the sampler loop ("smpl"), markers as cue points ("cue ")
// with their names (LIST "adtl" of "labl"), the texts of LIST "INFO", the
// tempo record ("tuvo") and the DSP markers ("dspm"). The reader is
// model/media/riff_info/wave_extra_chunks_read.h.

#include <cstddef>
#include <cstdint>

#include "platform/riff/mmio.h"

struct ProjektInfo;

// The project's INFO texts (pi_InfoTexts), in the order they are written.
enum ProjectInfoText : int32_t {
    INFO_NAME,         // INAM
    INFO_COMMENT,      // ICMT
    INFO_SUBJECT,      // ISBJ
    INFO_KEYWORDS,     // IKEY
    INFO_SOFTWARE,     // ISFT
    INFO_ENGINEER,     // IENG
    INFO_TECHNICIAN,   // ITCH
    INFO_COPYRIGHT,    // ICOP
    INFO_ARTIST,       // IART
};

// The ids of the chunks and lists.
namespace riff_info {
inline constexpr FOURCC kSmpl = mmioFOURCC('s', 'm', 'p', 'l');
inline constexpr FOURCC kCue = mmioFOURCC('c', 'u', 'e', ' ');
inline constexpr FOURCC kAdtl = mmioFOURCC('a', 'd', 't', 'l');
inline constexpr FOURCC kLabl = mmioFOURCC('l', 'a', 'b', 'l');
inline constexpr FOURCC kInfo = mmioFOURCC('I', 'N', 'F', 'O');
inline constexpr FOURCC kTuvo = mmioFOURCC('t', 'u', 'v', 'o');
inline constexpr FOURCC kDspm = mmioFOURCC('d', 's', 'p', 'm');
inline constexpr size_t kCuePointBytes = 24;
inline constexpr size_t kSamplerHeaderBytes = 36;
inline constexpr size_t kDspmHeaderBytes = 8;
inline constexpr uint16_t kDspmEntryBytes = 8;
}  // namespace riff_info

// pi_Flags: the file had a tempo record and the maker's copyright.
inline constexpr uint32_t PI_FLAG_MAKER_TEMPO = 0x800000;

// The maker's texts a copyright is compared with.
inline constexpr const char* kMakerCopyrightText = "Tovek AG";
inline constexpr const char* kMakerFirmText = "Tovek";

// The chunk id of each INFO text ("INAM" for INFO_NAME).
FOURCC InfoTextChunkId(int32_t text);
// Stores a text of the project, cut to 400 bytes at a character boundary;
// null stores an empty one.
void SetProjectInfoText(ProjektInfo* pi, int32_t text, const char* value);
// The text, "" for a null project or an index out of range.
const char* GetProjectInfoText(const ProjektInfo* pi, int32_t text);

// Writes the text with its terminating zero as one chunk: 1 when written, 0
// for an empty text or when the chunk could not be written (logged through
// MmioErrorText).
int WriteRiffTextChunk(const char* text, FOURCC chunkId, HMMIO file);

// Writes the chunks above at the file's position, inside the form the caller
// has open; the loop, cue points and labels only withMarkers. 1 when
// written, 0 after a failing chunk step (logged through MmioErrorText), -1
// without a project or file.
int WriteWaveExtraChunks(ProjektInfo* pi, HMMIO file, bool withMarkers);

// A file holding only these chunks (with markers) in a RIFF form of the
// given type, such as a companion file beside media; false when any step
// failed (logged through MmioErrorText).
bool WriteExtraChunksFile(ProjektInfo* pi, const char* path, FOURCC formType);

// Whether the project's copyright names the maker (ignoring case).
bool IsMakerFile(const ProjektInfo* pi);
// "Created with Tovek Tuvolin" as software and "Mix file" as name; withBpm
// also stores the project's tempo as the base tempo where nothing overrides it.
void SetNewMixTexts(ProjektInfo* pi, bool withBpm);
// Copies the INFO texts and the tempo record's texts.
void CopyProjectTexts(ProjektInfo* target, const ProjektInfo* source);
