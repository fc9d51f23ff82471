#pragma once
// The program's working folders by kind (projects, recordings, takes,
// temporary files, the audio temporary folder, exports, scans, pictures) and
// a project's own folder that takes their place, with the small operations
// on that own folder and the temporary replay files.
//
// Kinds: 1 projects, 2 recordings, 4 takes, 5 temporary files (never the
// project's), 6 audio temporary files, 7 export target, 8 scans, 9 pictures.
// Kind 3 and numbers outside 1..9 are invalid. Folders are process-wide
// buffers of kWorkingFolderSize characters, read and written on the user
// interface thread. A path that does not fit is refused, never cut.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/base/hresult.h"

struct ProjektInfo;

inline constexpr int kWorkingFolderSize = 260;

// Flags of the folder queries.
inline constexpr uint32_t kFolderKeepBuffer = 0x02;      // do not zero-fill the buffer first
inline constexpr uint32_t kFolderProgramWide = 0x04;     // ignore the project (0x10 does the same)
inline constexpr uint32_t kFolderProgramWideAlt = 0x10;
inline constexpr uint32_t kFolderAnyProjectDir = 0x08;   // the project's folder whenever it has one
inline constexpr uint32_t kFolderNoCreate = 0x20;        // do not make a missing own folder

// Bits of the project's second flag word (pi_VideoFlags).
inline constexpr uint32_t kProjectOwnFolder = 0x1000;
inline constexpr uint32_t kProjectOwnFolderSet = 0x2000;
inline constexpr uint32_t kProjectOwnSubFolders = 0x4000;

// The working folder of the kind for the project (may be null) into the
// buffer. The project's own folder (or its sub-folder of the kind) is made
// unless kFolderNoCreate, and must then be an existing, writable folder
// (E_FAIL, the path left in the buffer). The program-wide folder is copied
// as it is. E_INVALIDARG for a null buffer, a negative length, an invalid
// kind, or a result that does not fit with its terminator.
HRESULT GetFolderByType(int kind, const ProjektInfo* pi, char* buffer, int length, uint32_t flags);
// The same into a string; E_INVALIDARG for a null string. The string holds
// what the buffer held, also after a failure.
HRESULT GetFolderByTypeStr(int kind, const ProjektInfo* pi, std::string* text, uint32_t flags);
// Stores the program-wide folder of the kind. Refused (E_ACCESSDENIED)
// without kFolderProgramWide/Alt when the project keeps its own folder or
// kFolderAnyProjectDir is given. E_INVALIDARG for an invalid kind, a null
// path or one of kWorkingFolderSize characters or more.
HRESULT SetFolderByType(int kind, const ProjektInfo* pi, const char* path, uint32_t flags);
// SetFolderByType with kFolderAnyProjectDir added whenever bit 0x01 is set.
HRESULT SetFolderByTypeChecked(int kind, const ProjektInfo* pi, const char* path, uint32_t flags);

// Kinds 1 and 6 from the profile's folder settings (made when missing), the
// other kinds from their profile entries; an entry that does not fit leaves
// its kind empty. False without the configuration manager.
bool LoadWorkingFolders();
// Empties every kind (tests and the settings reset).
void ClearWorkingFolders();

// The project's folder and file name joined by one separator; empty for a
// null project or when either is missing.
std::string GetProjectFilePath(const ProjektInfo* pi);
// Marks the project as keeping its own folder with sub-folders and takes the
// folder when one is given. 0 for a null project or a folder that does not
// fit (nothing changed), else 1.
int SetProjectOwnFolder(ProjektInfo* pi, const char* folder);
// Offers to delete the project's own folder once it is empty (its empty
// audio temporary sub-folder goes without asking). Nothing for a project
// without its own folder.
void DeleteProjectDir(const ProjektInfo* pi);

// "<audio temporary folder of the current project>/TempReplay<extension>";
// false (buffer emptied) when it does not fit.
bool GetTempReplayFileName(char* buffer, size_t size, const char* extension);
// True when the file itself existed and was deleted; then its companions
// with the extensions ".WAV", ".AVD", ".HDP" and ".H0" go too, when present.
bool DeleteTempReplayFiles(const char* path);
