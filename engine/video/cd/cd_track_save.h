#pragma once
// Saving CD tracks: the file dialog of CD import as a seam (the CD import
// format dialog implements it; without one every save is cancelled), and
// what one save leaves for its caller to read.

#include <cstdint>
#include <string>
#include <vector>

struct IQZVideoExport;

// What the CD import save dialog is opened with and gives back.
struct CdImportSaveChoice {
    std::string fileName;    // in: the default name; out: the chosen path
    std::string folder;      // the folder it opens in
    std::string filter;      // string 6651
    std::string title;       // string 6653
    int filterIndex = 1;     // kept for the whole run of the program
    int32_t format = 0;      // AudioSaveFormat of the chosen filter
    bool eachTrackOwnFile = true;  // "Each track in its own file", else "All tracks in one file"
    IQZVideoExport* encoder = nullptr;  // made by the dialog for `encoderFormat`, else null
    int32_t encoderFormat = -1;
};

class ICdImportSaveDialog {
public:
    virtual ~ICdImportSaveDialog() = default;
    // Runs the dialog modally; IDOK with the choice filled, else IDCANCEL.
    virtual int Run(CdImportSaveChoice& choice) = 0;
    // Adds a folder to the recent folders of the dialog.
    virtual void AddRecentFolder(const std::string& folder) = 0;
};
void SetCdImportSaveDialog(ICdImportSaveDialog* dialog);
ICdImportSaveDialog* GetCdImportSaveDialog();

// The last save's files, in order, and per list row the copied length in
// sample frames at 44100 Hz (0 for rows not copied).
struct CdSaveResult {
    std::vector<std::string> files;
    std::string playlist;
    std::vector<long> copiedFrames;
    bool aborted = false;
};
const CdSaveResult& LastCdSaveResult();

// The copied length of one track: the nominal frames unless the sink wrote
// fewer by more than 2000 frames; never below 0.
long CopiedTrackFrames(long sectors, long written);
