// The project lookup as the program answers it (the loader itself is
// model/loading/project_loader.cpp).

#include "model/loading/loader_project_lookup.h"

#include <string>

#include "model/arrangement/project_lookup_services.h"
#include "model/loading/project_loader.h"
#include "model/projects/wave/audio_project_files.h"
#include "model/media/video_description_services.h"

namespace {

class LoaderLookup : public IProjectLookupServices {
public:
    ProjektInfo* LoadProjectDefault(const std::string& path) override {
        return LoadProject(path.c_str(), 5, nullptr, 0, 0, -1, 120.0f, nullptr);
    }
    // The audio project with its channel files and, when asked, the data
    // files the program made (never the user's media).
    bool DeleteAudioProjectFiles(const std::string& path, bool dataFiles) override {
        return ::DeleteAudioProjectFiles(path, dataFiles, nullptr);
    }
    void SaveVideoDescriptionFile(ProjektInfo* pi) override {
        VideoDescriptionServices().WriteVideoDescription(pi);
    }
};

}  // namespace

IProjectLookupServices& LoaderProjectLookup() {
    static LoaderLookup lookup;
    return lookup;
}
