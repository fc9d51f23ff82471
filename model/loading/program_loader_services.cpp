// The loader's services as the program installs them.

#include "model/loading/program_loader_services.h"

#include <memory>

#include "core/dialogs/progress_ui.h"

#include "model/loading/audio_project_match.h"
#include "model/loading/import_path_memory.h"
#include "model/loading/kind_loaders.h"
#include "model/loading/load_file_missing_dialog.h"
#include "model/loading/project_finder.h"
#include "model/loading/project_loader_services.h"
#include "model/loading/project_loader.h"
#include "model/loading/project_file_load.h"
#include "model/records/file_access.h"
#include "model/records/project_services.h"

namespace {

class CProgramLoaderServices final : public IProjectLoaderServices {
public:
    HRESULT FindFile(const CProjectFileName& requested, const std::array<CProjectFileName, 4>& places,
                     uint32_t flags, uint32_t flags2, std::string* found) override {
        // A file that exists where it was asked for is taken at once, without a search.
        if (FileExists(requested.Path().c_str())) {
            *found = requested.Path();
            return S_OK;
        }
        // The loader's search names stand at places 2, 1, 3 and 4.
        const CProjectFinder finder(requested.Path(), places[1].Path(), places[0].Path(), places[2].Path(),
                                    places[3].Path());
        // The request names no project, so the search runs for the current one. The finder gets
        // the address of this method's own copy of flags; changes it makes there do not reach the
        // caller.
        const HRESULT hr = finder.FindMissingFile(found, &flags, flags2, ProjectServices().GetCurrentPI());
        // Whatever the finder's error was, the loader sees only kLoadProjectMissing.
        return SUCCEEDED(hr) ? S_OK : kLoadProjectMissing;
    }

    HRESULT LoadKind(const KindLoadRequest& request, ProjektInfo** out) override {
        return LoadFileByKind(request, out);
    }

    // Only an audio project whose kept fingerprints still match the media is taken.
    bool FindAudioProjectForMedia(const std::string& path, std::string* audioProject) override {
        return FindAudioProjectOfMedia(path, 0, audioProject);
    }
};

// Keeps the progress window between calls: BeginLoadProgress opens it, StepLoadProgress moves it
// and EndLoadProgress closes it. The program has one instance, so there is one such window at a
// time.
class CProgramFileLoadServices final : public IProjectFileLoadServices {
public:
    HRESULT AskForMissingFile(std::string& newPath, const std::string& path, int32_t index, int32_t count,
                              ProjektInfo* vip, int32_t /*mode*/) override {
        CLoadFileMissingDlg dialog(&newPath, path, index, count, vip, kMissingOfMovie);
        // Skip is the answer whenever the dialog gives none, so a question that could not be shown
        // passes over the file instead of cancelling the load.
        HRESULT result = kLoadSkip;
        if (dialog.DoModalWithResult(&result) == 0) return kLoadSkip;
        // Where the user found one file, the next ones are looked for first.
        if (result == kLoadFileChosen) {
            const std::string folder = ParseStoredMediaPath(newPath).LocalFolder();
            // Kept under the owning project's key. An empty folder is left out, as it would
            // otherwise become the newest entry and the alternate import folder.
            if (!folder.empty()) RememberReplacedPath(folder, vip);
        }
        return result;
    }

    std::string FindMovedMedia(const std::string& place, const std::string& projectPlace,
                               const std::string& sourcePlace, ProjektInfo* vip) override {
        const CProjectFinder finder(place, projectPlace, sourcePlace);
        // The finder needs somewhere to put its flags; they are not used afterwards. A failed
        // search is reported as an empty path.
        uint32_t flags = 0;
        std::string found;
        return SUCCEEDED(finder.FindMissingFile(&found, &flags, 0, vip)) ? found : std::string();
    }

    // The progress window of the core seam ("Loading..."); Cancel there
    // leaves the rest of the media unopened.
    void BeginLoadProgress(const std::string& title, int32_t range) override {
        progress_ = ProgressUi().CreateProgress(kStringLoadingTitle);
        // A window that does not start is dropped, and the load goes on without one.
        if (progress_->Begin(title.c_str(), 0, range) != S_OK) progress_.reset();
    }
    bool StepLoadProgress(int32_t position, const std::string& /*text*/) override {
        // No window means nobody can cancel, so the answer is to carry on.
        if (!progress_) return true;
        progress_->SetProgress(position);
        // False, once Continue gives 0, tells the loader to stop.
        return progress_->Continue() != 0;
    }
    void EndLoadProgress() override {
        // The null test allows a call after a failed begin or a second call in a row; both do
        // nothing.
        if (progress_) progress_->End();
        progress_.reset();
    }

private:
    static constexpr uint32_t kStringLoadingTitle = 1554;  // "Loading..."
    std::unique_ptr<CUserInterfaceCallback> progress_;
};

}  // namespace

// The instance is built on the first call, once even if several threads arrive together, and the
// reference stays valid while the program runs.
IProjectLoaderServices& ProgramLoaderServices() {
    static CProgramLoaderServices services;
    return services;
}

IProjectFileLoadServices& ProgramFileLoadServices() {
    static CProgramFileLoadServices services;
    return services;
}
