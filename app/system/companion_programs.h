#pragma once
// The programs of the maker the editor starts but does not contain: the
// music and photo managers (found through the media management product's
// machine key or the settings), the media database scanners that stand in
// for them, and the player the desktop registers for AVI files.
//
// On this system the registry holds only the program's own keys, and other
// products' keys normally read as absent, so the scanner fall-back runs and,
// when that is absent too, the user is told (6419 music, 6418 photos). The
// AVI player comes from the desktop's MIME database as arguments; nothing is
// ever passed through a shell.

#include <string>
#include <vector>

inline constexpr long kMusicManagerMissing = 6419;
inline constexpr long kPhotoManagerMissing = 6418;

// What the starts use of the system; tests record and script it.
class ICompanionServices {
public:
    virtual ~ICompanionServices() = default;
    // A string value of a machine key; false when the key or value is absent.
    virtual bool ReadMachineString(const std::string& key, const std::string& name, std::string& value);
    virtual bool FileExists(const std::string& path);
    // Starts a program with a shown window, as WinExec answers: above 31 is
    // success; 0 (out of resources), 2 (file not found), 3 (path not found)
    // and 11 (bad format) are failures.
    virtual int Execute(const std::string& program);
    // Starts argv through the desktop with the show state; true when started.
    virtual bool Start(const std::vector<std::string>& argv, int show);
    // The arguments that play the file with the desktop's AVI player;
    // false when no player is registered.
    virtual bool PlayCommand(const std::string& file, std::vector<std::string>& argv);
    // The roots of the CD/DVD drives.
    virtual std::vector<std::string> OpticalDriveRoots();
    virtual void ShowMessage(long id);
};

// The services of the running program.
ICompanionServices& DefaultCompanionServices();

// Empties `path`, then fills it from the first media management product key
// that exists: its "ProgramPath" and "ProgramEXE". 0 on success, else non-zero
// (2, "not found").
int GetOrliskPath(std::string& path, ICompanionServices& services = DefaultCompanionServices());

// Starts the audio (or image) database scanner with "/mediascan"; false when
// its key, its "Name" or the start is missing.
bool StartMediaScanner(bool audio, ICompanionServices& services = DefaultCompanionServices());

// The music manager: the stored path when that file exists, else the product
// key's; a missing or failing program falls back to the audio scanner, then
// message 6419. 1 when something was started.
int StartTamblor(const std::string& storedPath, ICompanionServices& services = DefaultCompanionServices());
// The photo manager from the product key only; image scanner, then 6418.
int StartGalvard(ICompanionServices& services = DefaultCompanionServices());

// The photo manager's path refreshed at the settings load: kept when it names
// an existing file, else the product key's (cut to 259 characters) when that
// is found, else kept as it is.
std::string RefreshGalvardPath(const std::string& stored, ICompanionServices& services = DefaultCompanionServices());

// Plays an introductory or tutorial video. With `check`, the file is looked
// for on the CD/DVD drives (its path below its own drive root, under each
// optical root in turn) and 0 is returned when none has it. The desktop's AVI
// player gets the file as one argument; without a player the file is opened
// with the desktop's default program. 1 when it was handed on.
int PlayVideoWithShell(const std::string& file, bool check, ICompanionServices& services = DefaultCompanionServices());
