#pragma once
// What kind of file a path holds. Every route that puts a file into a movie
// first asks its kind code: wave file, video, picture, one of the program's
// own project, object and effect files, and so on. The file import
// controller answers (IFileKindServices); until it is installed, and in
// tests, the files are recognised here by their RIFF form and first known
// chunk, and otherwise by their extension.
//
// The answer for the last path asked is cached, because the same file is
// asked about several times in a row. The cache also remembers the file's
// size and modification time, so a file written again under the same name is
// asked about anew. One lock guards the cache; any thread may ask.

#include <cstdint>

#include "platform/base/guid.h"

// Kind codes.
inline constexpr int32_t kFileKindMissing = -3;       // the file does not exist
inline constexpr int32_t kFileKindEmpty = -2;         // the file has no bytes
inline constexpr int32_t kFileKindNotAsked = -1;
inline constexpr int32_t kFileKindUnknown = 0;        // no reader accepts the file
inline constexpr int32_t kFileKindWave = 40;
inline constexpr int32_t kFileKindUnloadableAudio = 43;
inline constexpr int32_t kFileKindImportModule = 45;  // video and what a reader takes without a code of its own
inline constexpr int32_t kFileKindMidi = 48;          // 48..50
inline constexpr int32_t kFileKindPicture = 51;
inline constexpr int32_t kFileKindVirtualProject = 100;
inline constexpr int32_t kFileKindAudioProject = 101;
inline constexpr int32_t kFileKindRapProject = 102;
inline constexpr int32_t kFileKindObjectFile = 103;
inline constexpr int32_t kFileKindPluginDescription = 104;
inline constexpr int32_t kFileKindMpegAudio = 105;
inline constexpr int32_t kFileKindSynthObject = 107;
inline constexpr int32_t kFileKindEdl = 109;
inline constexpr int32_t kFileKindTitle = 111;
inline constexpr int32_t kFileKindCdTrack = 117;
inline constexpr int32_t kFileKindCodecAudio = 124;
inline constexpr int32_t kFileKindOtherAudio = 125;
inline constexpr int32_t kFileKindForeignProject = 126;
inline constexpr int32_t kFileKindDiscProject = 127;
inline constexpr int32_t kFileKindAudioEffect = 200;
inline constexpr int32_t kFileKindImageEffect = 201;
inline constexpr int32_t kFileKindTitleEffect = 202;
inline constexpr int32_t kFileKind3DEffect = 203;
inline constexpr int32_t kFileKindTransition = 204;
inline constexpr int32_t kFileKindMorphTransition = 206;
inline constexpr int32_t kFileKindTilesTransition = 207;
inline constexpr int32_t kFileKindMovieProject = 208;

// Flag of GetFileKindInfoCached: ask anew whatever the cache holds.
inline constexpr uint32_t kFileKindForce = 0x4;

// The kind of the path; moduleId (may be null) receives the class id of the
// reader that accepted it when the kind is positive. -1 for a null or empty
// path. file and line name the caller for diagnostics.
int32_t GetFileKindInfoCached(const char* path, const char* file, long line, GUID* moduleId, uint32_t flags);
int32_t GetFileKindInfo(const char* path, const char* file, long line, GUID* moduleId);
int32_t GetFileKind(const char* path, const char* file = nullptr, long line = 0);

// Kind classes of a bare code.
bool IsAudioFileKind(int32_t kind);         // 40, 43, 48, 49, 50, 105, 117, 124, 125
bool IsPictureFileKind(int32_t kind);       // 51
bool IsImportModuleFileKind(int32_t kind);  // 45

// The kind of a media or project file as the program's code keeps it on the stack.
class CFileType {
public:
    CFileType() { Init(); }
    // Init, then GetFromFile(path, null).
    explicit CFileType(const char* path);
    virtual ~CFileType() = default;

    void Init();
    // Fills the record for the path; always 0. loadFlags is null or the
    // loader's pair of option words, of which the second is read: with any
    // of bits 0x30000 it decides the surround mark (0x10000: not surround).
    // Otherwise a file of a positive kind asks the import information mode.
    int GetFromFile(const char* path, const uint32_t* loadFlags);
    // Asks again, past the cache. 0 (kind unchanged) when no reader answers;
    // otherwise the new kind, its reader's id into moduleOut (or moduleId).
    int32_t Requery(const char* path, GUID* moduleOut);

    bool IsAudioKind() const { return IsAudioFileKind(kind); }
    bool IsImportModuleKind() const { return IsImportModuleFileKind(kind); }

    int32_t kind;
    GUID moduleId;
    uint32_t surround;
};
