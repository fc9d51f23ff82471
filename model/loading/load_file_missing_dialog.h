#pragma once
// The question put to the user when a media file of a project is found
// nowhere: retry (after inserting a removable medium), skip this file, skip
// all further missing files, point to the file's new place, or cancel. The
// logic lives here; the window that shows it sits behind ILoadFileMissingUi.
// Until the windows layer installs one, and in tests and batch runs, the
// headless UI answers from a script and records what it was shown.

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/hresult.h"

struct ProjektInfo;

// What the dialog shows.
struct LoadFileMissingView {
    std::string caption;               // "FILE NOT FOUND"
    std::string text;                  // the message with the path and the counts
    std::vector<std::string> buttons;  // the visible buttons, left to right
};

// What the file chooser behind "Directory" is asked.
struct LoadFileMissingChoice {
    std::string title;         // "Load file associated with movie..."
    std::string startFolder;
    std::string proposedName;  // the missing file's name
};

class ILoadFileMissingUi {
public:
    enum class Button { Retry, Skip, SkipAll, Directory, Cancel };
    virtual ~ILoadFileMissingUi() = default;
    // Shows the dialog until a button is pressed.
    virtual Button Show(const LoadFileMissingView& view) = 0;
    // The file chooser: true with the chosen path, false when cancelled.
    virtual bool ChooseFile(const LoadFileMissingChoice& choice, std::string* path) = 0;
};

// Answers from a script; without one "Skip" (a retry nobody can act on would
// only ask again) and a cancelled file chooser.
class HeadlessLoadFileMissingUi final : public ILoadFileMissingUi {
public:
    Button Show(const LoadFileMissingView& view) override;
    bool ChooseFile(const LoadFileMissingChoice& choice, std::string* path) override;

    void ScriptButton(Button button);
    // The next file chooser picks `path` (empty: it is cancelled).
    void ScriptChoice(std::string path);
    std::vector<LoadFileMissingView> Shown() const;
    std::vector<LoadFileMissingChoice> Choices() const;
    void Reset();

private:
    mutable std::mutex m_lock;
    std::deque<Button> m_buttons;
    std::deque<std::string> m_choices;
    std::vector<LoadFileMissingView> m_shown;
    std::vector<LoadFileMissingChoice> m_asked;
};

ILoadFileMissingUi& LoadFileMissingUi();
HeadlessLoadFileMissingUi& HeadlessLoadFileMissingDialog();
// Installs a UI (null restores the headless one). The caller keeps ownership.
void SetLoadFileMissingUi(ILoadFileMissingUi* ui);

// Dialog options.
inline constexpr uint32_t kMissingOfMovie = 0x1;          // a file of a movie
inline constexpr uint32_t kMissingOfProjectFolder = 0x2;  // without 0x1: a file of the project folder (else of an effect)
inline constexpr uint32_t kMissingSmallForm = 0x4;        // "Cancel" hidden

// Result codes: model/loading/project_file_load.h (kLoadRetry ... kLoadSkipAll).
class CLoadFileMissingDlg {
public:
    CLoadFileMissingDlg(std::string* chosenPath, std::string missingPath, int32_t loadedCount, int32_t totalCount,
                        const ProjektInfo* ownerProject, uint32_t options);

    // Runs the dialog: 1 when it closed (*result the button's code), 0 when
    // it could not be shown.
    int DoModalWithResult(HRESULT* result);

    LoadFileMissingView View() const;
    // Where the file chooser starts: the newest remembered folder of another
    // project, else of this project, else the missing file's folder.
    std::string StartFolder() const;

private:
    std::string* chosenPath_;
    std::string missingPath_;
    int32_t loadedCount_;
    int32_t totalCount_;
    const ProjektInfo* ownerProject_;
    uint32_t options_;
};
