// Disc authoring's answers to new and opened movies while it is not built.

#include "disc/disc_movie_services.h"

#include <atomic>

#include "core/log/logger.h"

namespace {

// Each override reports its name through Absent and ignores its arguments, so null projects are
// fine here. The empty folder and the false result tell callers that there is no disc project and
// that no menu was replaced.
class DiscMovieStandIns final : public IDiscMovieServices {
public:
    void AddMovieToDiscProject(ProjektInfo* /*movie*/) override { Absent("AddMovieToDiscProject"); }
    std::string GetDiscProjectDirectory(ProjektInfo* /*disc*/) override {
        Absent("GetDiscProjectDirectory");
        return std::string();
    }
    void SetDiscProjectFileName(ProjektInfo* /*disc*/, const std::string& /*name*/) override {
        Absent("SetDiscProjectFileName");
    }
    bool ReplaceDiscMenuProject(ProjektInfo* /*movie*/) override {
        Absent("ReplaceDiscMenuProject");
        return false;
    }
    void RemoveMovieFromDiscProject(ProjektInfo* /*movie*/) override { Absent("RemoveMovieFromDiscProject"); }
    void HideDiscEditTab() override { Absent("HideDiscEditTab"); }
    void UpdateDiscProjectView() override { Absent("UpdateDiscProjectView"); }

private:
    void Absent(const char* call) {
        // The flag covers all methods together, so only the first call is logged, with its name;
        // exchange keeps that true when two threads arrive at once.
        if (!noted_.exchange(true))
            TraceLine("Disc authoring: the disc project is not available in this build (first asked for %s)\n", call);
    }
    std::atomic<bool> noted_{false};
};

DiscMovieStandIns& TheDiscMovieStandIns() {
    // Constructed on first use, so it is ready even for a call made during static initialisation.
    static DiscMovieStandIns standIns;
    return standIns;
}

std::atomic<IDiscMovieServices*> g_installedMovieServices{nullptr};

}  // namespace

IDiscMovieServices& DiscMovieServices() {
    // Read once, so a change made between the test and the return cannot yield a null reference.
    IDiscMovieServices* installed = g_installedMovieServices.load();
    return installed ? *installed : TheDiscMovieStandIns();
}

void SetDiscMovieServices(IDiscMovieServices* services) { g_installedMovieServices.store(services); }
