// The search for a plug-in file that is not where its chain entry says: by
// file name in the search folders, the program's "VideoPlugins" folder, the
// user's and the common plug-in folders, then the project's file finder, the
// folders found by manual search in this run, and last the user, who is
// asked (requester 6050) to fetch plug-ins from the internet, retry, look
// for the file or ignore it.
//
// A stored path is data: it is taken only when it lies inside a plug-in
// folder, and the project's finder counts only when its answer lies inside
// one too. A file the user picks is taken, and its folder joins the
// search folders.
#pragma once

#include <cstdint>
#include <string>

struct ProjektInfo;

// What the search asks of other subsystems. The defaults: the project
// finder of the project loader, and no online offer ("not available").
class IMissingVideoPluginServices {
public:
    virtual ~IMissingVideoPluginServices() = default;
    // Looks for the file of `storedPath` (and `inProjectFolder`, the file
    // name in the project's folder) as the project loader does; true with
    // the path in *found.
    virtual bool FindWithProjectFinder(const std::string& storedPath, const std::string& inProjectFolder,
                                       std::string* found);
    // Opens the online offer of video plug-ins; false when it is not available.
    virtual bool OpenOnlineVideoPlugins();
};
IMissingVideoPluginServices& MissingVideoPluginServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetMissingVideoPluginServices(IMissingVideoPluginServices* services);

// Requester 6050 answers with the button index (0..3); 4 when closed, -1
// when it could not be shown.
inline constexpr int kMissingPluginInternet = 0;
inline constexpr int kMissingPluginRetry = 1;
inline constexpr int kMissingPluginManualSearch = 2;
inline constexpr int kMissingPluginIgnore = 3;
inline constexpr uint32_t kMissingPluginRequesterStyle = 0x403000;

// An unattended requester answering the same forever must not hang the
// caller: after this many rounds the search is given up.
inline constexpr int kMissingPluginMaxRounds = 32;

struct MissingVideoPluginResult {
    std::string path;            // empty: not found, or the search was given up
    bool manualSearch = false;   // the user picked the file
};

// Finds `fileName` (a bare file name). Without a project neither the
// project's finder nor the user is asked.
MissingVideoPluginResult FindMissingVideoPlugin(const std::string& fileName, const std::string& storedPath,
                                                const ProjektInfo* project);

// Adds the folder of a file the user picked to the manual-search folders
// and, when it is not one yet (compared byte by byte), to the search folders.
void RememberManualSearchFolder(const std::string& pickedFile);

// Set when the user asked for plug-ins from the internet; the manager's
// preset loading rescans the plug-in folders and clears it.
bool IsVideoPluginRescanRequested();
void SetVideoPluginRescanRequested(bool requested);
