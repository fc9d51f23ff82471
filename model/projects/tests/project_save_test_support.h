/*
 * Replaces the outside effects of saving and closing with recorders, so a test can drive the real
 * project code and then read what it asked for. SaveFixture installs its two recorders as the
 * global save and close services in SetUp and withdraws them in TearDown; in between, the code
 * under test reaches them through the interfaces. A test sets the answer fields first, runs the
 * operation and then checks the recorded lists. FolderLookups is not installed here: a test that
 * needs it installs it itself, and TearDown clears that slot too.
 */
#pragma once
// Shared by the saving, closing and project utility tests: the object
// fixture (a movie with one track and a RAM wave project as media) with
// recording stand-ins for the project file writers, the file dialog, the
// project windows and the source preview.

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "core/dialogs/small_dialogs_ui.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/projects/project_close_services.h"
#include "model/projects/project_save_services.h"

namespace save_test {

struct FileDialogCall {
    long title;
    std::string folder;
    std::string name;
    long filter;
};

// The texts are copied and the flags read at the moment of the call, so later changes to the
// project do not alter the record.
struct WriteCall {
    std::string name;
    std::string folder;
    uint32_t videoFlags;
    int32_t option;
};

class RecordingSaveServices : public IProjektSaveServices {
public:
    bool SaveWaveProjekt(ProjektInfo* pi) override {
        waveWrites.push_back(pi->pi_FileName);
        return writeResult;
    }
    bool WriteProjectFile(ProjektInfo* pi, int32_t option) override {
        writes.push_back({pi->pi_FileName, pi->pi_DirName, pi->pi_VideoFlags, option});
        return writeResult;
    }
    void RedrawProjektsUsingSource(ProjektInfo*, bool) override { ++usersRedrawn; }
    // The path is noted before the file is looked at, so an ask with a closed file is counted too,
    // though it gets -1 instead of hoverAnswer.
    int HasHoverLinkChunk(const std::string& path, plat::File& file) override {
        hoverAsks.push_back(path);
        return file.IsOpen() ? hoverAnswer : -1;
    }
    int SaveMidiWaveProjekt(const std::string& path, ProjektInfo*, double tempo, int) override {
        midiWrites.push_back(path);
        midiTempo = tempo;
        return midiResult;
    }
    int SaveDiskProjektAs(ProjektInfo*, const std::string& path, void*) override {
        diskCopies.push_back(path);
        return diskResult;
    }
    void UpdateProjectCaption(ProjektInfo*) override { ++captions; }
    // Each request is recorded, answered or not. A queued answer is used up and gives 1; with an
    // empty queue the result is 2 and path keeps its value.
    int ShowFileDialogById(std::string& path, long titleId, const std::string& folder, const std::string& name,
                           long filterId, int) override {
        dialogs.push_back({titleId, folder, name, filterId});
        if (answers.empty()) return 2;
        path = answers.front();
        answers.pop_front();
        return 1;
    }
    int GetMainScreenMode() override { return screenMode; }
    void RenameDocument(ProjektInfo*, const std::string& name) override { documentNames.push_back(name); }
    // Both hooks write to one list, so their order can be checked as well as their number.
    void DiscMakerBeforeSave(ProjektInfo*) override { discEvents.push_back("before"); }
    void DiscMakerAfterSave(ProjektInfo*) override { discEvents.push_back("after"); }
    // The suffix makes order visible across two lists: renaming Old.ZUZ to /t/New.ZUZ once a
    // project file was written gives "Old.ZUZ -> /t/New.ZUZ after a write". Wave writes do not
    // count for it.
    int RenameProjectFiles(ProjektInfo* pi, const std::string& path) override {
        renames.push_back(std::string(pi->pi_FileName) + " -> " + path + (writes.empty() ? "" : " after a write"));
        return 1;
    }
        void NotifyTransferOfRename(const std::string& folder, const std::string& name) override {
        transfers.push_back(folder + name);
    }

    // Answers both the wave write and the project file write; one cannot fail without the other.
    bool writeResult = true;
    int midiResult = 7;
    int diskResult = 5;
    int hoverAnswer = 1;
    int screenMode = 0;
    double midiTempo = 0.0;
    std::deque<std::string> answers;  // paths the file dialog answers with, in order; then Cancel
    std::vector<FileDialogCall> dialogs;
    std::vector<WriteCall> writes;
    std::vector<std::string> waveWrites;
    std::vector<std::string> midiWrites;
    std::vector<std::string> diskCopies;
    std::vector<std::string> documentNames;
    std::vector<std::string> discEvents;
    std::vector<std::string> transfers;
    std::vector<std::string> renames;
    std::vector<std::string> hoverAsks;
    int usersRedrawn = 0;
    int captions = 0;
};

class RecordingCloseServices : public IProjektCloseServices {
public:
    // The hook runs after the frame is recorded and before the answer is given, so a test can
    // change the project in the middle of a close.
    bool CloseFrameWindow(ProjektInfo* pi, void* frame) override {
        closedWindows.push_back(frame);
        if (onClose) onClose(pi);
        return windowExists;
    }
    // Both project and window must match. The fields start as null, so a real project never
    // matches until a test sets them.
    bool ProjectLayoutHoldsWindow(ProjektInfo* pi, void* window) override {
        return pi == layoutOwner && window == layoutWindow;
    }
    ProjektInfo* GetPreviewSourceProject() override { return previewed; }
    // Only logs the call: previewed stays set, and GetPreviewSourceProject goes on answering with
    // it.
    void ClearPreviewSourceProject() override { events.push_back("clear preview"); }
    void ResetSourcePreview() override { events.push_back("reset preview"); }
    void StopMusicWork() override { events.push_back("stop music"); }
    void FreeEngineListEntries(NodeList*, int32_t*) override { events.push_back("engine list"); }

    bool windowExists = true;
    // A plain function pointer, so a lambda given here cannot capture; it has to work through the
    // project it receives or through static data.
    void (*onClose)(ProjektInfo*) = nullptr;
    ProjektInfo* previewed = nullptr;
    ProjektInfo* layoutOwner = nullptr;
    void* layoutWindow = nullptr;
    std::vector<void*> closedWindows;
    std::vector<std::string> events;
};

// The audio temporary folder the lookups hand out.
class FolderLookups : public IProjectLookupServices {
public:
    std::string GetFolderByType(int kind, ProjektInfo*) override { return kind == 6 ? audioTemp : std::string(); }
    std::string audioTemp;
};

class SaveFixture : public ple_test::ObjectFixture {
protected:
    void SetUp() override {
        ObjectFixture::SetUp();
        SetProjektSaveServices(&save_);
        SetProjektCloseServices(&close_);
        HeadlessSmallDialogBoxes().Reset();
    }
    // The base class goes first, while the recorders are still installed, so a save or close call
    // made during its teardown still lands in them. The pointers must be withdrawn before the
    // fixture's members are destroyed.
    void TearDown() override {
        ObjectFixture::TearDown();
        HeadlessSmallDialogBoxes().Reset();
        SetProjektCloseServices(nullptr);
        SetProjektSaveServices(nullptr);
        SetProjectLookupServices(nullptr);
    }

    // The temporary folder with a trailing '/'.
    std::string Folder() const { return TempFolder() + "/"; }
    // Another movie, loaded under the folder and name given.
    ProjektInfo* AddMovie(const char* name, const std::string& folder) {
        // The parameters only borrow the folder's characters, so folder has to live until
        // CreateProjekt returns.
        ProjektParams p = VirtualParams(name);
        p.pp_DirName = folder.c_str();
        return CreateProjekt(&p, 0);
    }
    // The stream is a temporary, so the file is closed when the statement ends. Existing content
    // is replaced, and a path that cannot be opened goes unreported.
    static void Touch(const std::string& path, const std::string& text = "data") { std::ofstream(path) << text; }
    std::vector<std::string> RequesterTexts() const {
        std::vector<std::string> texts;
        for (const ShownRequester& r : requesters_.Shown()) texts.push_back(r.text);
        return texts;
    }

    RecordingSaveServices save_;
    RecordingCloseServices close_;
};

}  // namespace save_test
