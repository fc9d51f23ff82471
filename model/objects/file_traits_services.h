#pragma once
// What a file's traits ask of the subsystems around the model: the effect
// code that keys an object, the sound pool and the media explorer. The
// owners install their implementation at start-up; until then, and in
// tests, the defaults answer as a program without those parts would: no
// object is keyed, no file belongs to a sound pool.

#include <cstdint>
#include <string>
#include <vector>

struct PlayListEntry;

class IFileTraitsServices {
public:
    virtual ~IFileTraitsServices() = default;
    // Gives a video, picture or title object the key mode bits; true when its key mode changed.
    virtual bool SetObjectKeyMode(PlayListEntry* /*ple*/, uint32_t /*keyMode*/) { return false; }
    // The path of the object's media file as the sound pool knows it (empty: none).
    virtual std::string GetObjectMediaPath(const PlayListEntry* /*ple*/) { return std::string(); }
    // The path lies on a CD-ROM drive.
    virtual bool IsOnCdRomDrive(const char* /*path*/) { return false; }
    // The program's content folder (empty: none).
    virtual std::string ContentFolder() { return std::string(); }
    // The name patterns of "InstrumentsWithoutHarmonies" for the sound pool of the file.
    virtual std::vector<std::string> ReadInstrumentsWithoutHarmonies(const char* /*path*/) { return {}; }
    // The folder the media explorer shows, and the files listed there.
    virtual std::string GetExplorerFolder() { return std::string(); }
    virtual std::vector<std::string> ReadExplorerFileList() { return {}; }
    // The sound pool takes the object as one of its parts.
    virtual void TakeSoundPoolObject(PlayListEntry* /*ple*/) {}
};

// The installed services, or the process-wide defaults.
IFileTraitsServices& FileTraitsServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetFileTraitsServices(IFileTraitsServices* services);
