#pragma once
// Writing a wave project as a RIFF WAVE file: "fmt " (16 bytes, PCM), "data"
// with the samples of its channel samples, then its loop and markers
// ("smpl", "cue "). Works for samples held in memory and for samples paged
// from a data file. The file is written through the crash-safe writer, so a
// failed write leaves an older file of that name as it was.

#include <cstdint>
#include <string>

namespace plat {
class AtomicFileWriter;
class MmioFile;
}
struct ProjektInfo;
struct SampleInfo;

// How the samples of a project are laid out in "data".
inline constexpr int kWaveLayoutNone = 0;
inline constexpr int kWaveLayoutPairs16 = 10;  // two channel samples, 16-bit, interleaved
inline constexpr int kWaveLayoutSingle16 = 11; // one channel sample (mono or interleaved stereo), 16-bit
inline constexpr int kWaveLayoutPairs8 = 16;   // two channel samples, 8-bit unsigned, interleaved
inline constexpr int kWaveLayoutSingle8 = 17;  // one channel sample, 8-bit unsigned

// Conversions of WriteSampleBlocks.
inline constexpr int kSampleConvertNone = 0;
inline constexpr int kSampleConvertAddBias = 1;  // 128 added to every byte (signed to unsigned 8-bit)
inline constexpr int kSampleConvertSwap16 = 2;   // the two bytes of every 16-bit value swapped

// The layout for the project's channel samples (count and bytes per sample
// of the first one); kWaveLayoutNone for other widths, counts or a project
// that is not a wave project.
int WaveLayoutCode(const ProjektInfo* pi);

// Writes every changed page of the project back, then the WAVE file at path.
// False for a null project, a layout the file cannot hold (message 291,
// nothing written), a page that cannot be read or a failed write (the older
// file stays).
bool WriteWaveProjectFile(const std::string& path, ProjektInfo* pi);
// The same up to the rename: the file is written under the writer's
// temporary name, and the caller commits (or abandons) it. False as above,
// with the writer abandoned.
bool PrepareWaveProjectFile(plat::AtomicFileWriter& writer, const std::string& path, ProjektInfo* pi);
// The chunks into an open file at its position. A multimedia I/O error
// shows its text; false on any failure.
bool WriteWaveChunks(ProjektInfo* pi, plat::MmioFile& file, const std::string& path);
// The samples in the layout (another code: message 291 and false).
bool WriteRawSampleData(ProjektInfo* pi, plat::MmioFile& file, int code, const std::string& path);
// One channel sample's bytes with a conversion. Samples held in memory are
// converted in a scratch buffer, so they never change, even when a write fails.
bool WriteSampleBlocks(SampleInfo* si, plat::MmioFile& file, const std::string& path, int conversion);

// Writes every changed page of a file-backed project back into its data
// files and brings their sizes, loop and markers up to date as closing
// would; the files stay open. False when a page or a file fails.
bool WriteProjectPagesBack(ProjektInfo* pi);

// Saves the project as a WAVE file under its own folder and name.
bool SaveWaveProjectInPlace(ProjektInfo* pi);
// "Export as WAV": the first channel sample must have 8 or 16 bits (else
// message 1483 and false). Without a name the file dialog asks (title 402,
// filter 1518) in the export folder, offering the project's title with
// ".WAV"; the chosen folder becomes the export folder. Cancelling gives true
// without writing. The name written (with ".WAV") goes to *written when given.
// True also when the write itself failed (the file layer has told the user).
bool SaveWaveProjectAsWav(ProjektInfo* pi, const char* name, std::string* written = nullptr);
