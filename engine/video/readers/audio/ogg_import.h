#pragma once
// Ogg Vorbis files brought into projects: converted once into a 16-bit wave
// file that carries their comments (title, artist, description and tempo into
// the INFO list and the tempo chunk) and opened as a wave project, their
// marker and music comments restored into that project, and single comments
// read for the media browser.

#include <cstdint>
#include <memory>

#include "platform/base/hresult.h"

struct ProjektInfo;
class IMediaTagServices;

// Flag of ConvertOggToWave and ImportOggFile: no status-bar progress.
inline constexpr uint32_t kOggImportNoProgress = 0x200;
// Caption of the conversion's progress ("Importing...").
inline constexpr long kStringImporting = 1556;

// Decodes the Ogg file's first logical stream into a new wave file at
// wavePath: 16-bit PCM at the stream's rate and channels, then the INFO list
// and the tempo chunk when the stream has comments. The file is written under
// a temporary name and takes wavePath only when complete, so a failure leaves
// nothing there. S_OK or E_FAIL.
HRESULT ConvertOggToWave(const char* wavePath, const char* oggPath, uint32_t flags);

// Converts the Ogg file and opens the result as a wave project whose source is
// the Ogg file; null on failure. Without a target the wave file goes beside
// the Ogg file with the extension ".WAV", under a free name when a file of
// that name is there already (a file the user has is never overwritten).
ProjektInfo* ImportOggFile(const char* oggPath, const char* wavePath, uint32_t flags, int32_t reserved);

// Restores the markers and music information of the Ogg file's comments into
// the project; true when at least one marker was added.
bool RestoreOggCommentInfo(ProjektInfo* pi, const char* oggPath);

// The value of the last comment whose name equals the leading characters of
// `name` (an empty comment name matches nothing), at most size-1 bytes and
// cut at a character boundary; null when none or the file can't be read.
std::unique_ptr<char[]> GetOggCommentText(const char* oggPath, const char* name, size_t size);
std::unique_ptr<char[]> GetOggAlbum(const char* oggPath);
std::unique_ptr<char[]> GetOggTitle(const char* oggPath);
std::unique_ptr<char[]> GetOggArtist(const char* oggPath);

// The stream's total PCM frames (low 32 bits) and, when asked, its rate; 0
// when the file can't be opened.
uint32_t GetOggSampleCount(const char* oggPath, uint32_t* sampleRate);

// 124 when the path ends in ".OGG" (any case), else 0.
int32_t IsOggImportFile(int fd, const char* path);

// The media tag services that read Ogg comments (the other tag kinds keep
// their defaults); the program installs them at start-up.
IMediaTagServices& OggTagServices();
