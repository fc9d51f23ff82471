// The project lookup as the program answers it (the loader itself is
// model/loading/project_loader.cpp).

#include "model/media/media_loader.h"

#include <string>

#include "model/arrangement/project_lookup_services.h"

namespace {

class LoaderLookup : public IProjectLookupServices {
public:
    ProjektInfo* LoadProjektDefault(const std::string& path) override {
        return LoadProject(path.c_str(), 5, nullptr, 0, 0, -1, 120.0f, nullptr);
    }
};

}  // namespace

IProjectLookupServices& LoaderProjectLookup() {
    static LoaderLookup lookup;
    return lookup;
}
