// The defaults of the parts new and opened movies ask that are not built yet.

#include "app/movies/movie_services.h"

#include <atomic>

#include "core/log/logger.h"

namespace {

// Requests from new and opened movies go to whichever IMovieServices is installed, or to one
// shared default object that logs each absent part once and otherwise does nothing.
// MovieServices() chooses again on every call, so an installation or a return to the defaults
// takes effect at the next request.
IMovieServices g_defaultMovieServices;
std::atomic<IMovieServices*> g_movieServices{nullptr};

// One line for each part, the first time it is asked.
void NotJoined(std::atomic<bool>& noted, const char* part) {
    // The exchange reads and sets the flag in one step, so even with simultaneous callers just one
    // sees false and writes the line.
    if (!noted.exchange(true)) TraceLine("New movies: %s is not joined in this build\n", part);
}

std::atomic<bool> g_notedMidi{false}, g_notedMixer{false}, g_notedPlaceholder{false}, g_notedTempo{false},
    g_notedExplorer{false};

}  // namespace

void IMovieServices::InitProjectMidiSync(ProjektInfo*) { NotJoined(g_notedMidi, "the MIDI synchronisation"); }
void IMovieServices::ApplyProjectMidiSync(ProjektInfo*, bool) { NotJoined(g_notedMidi, "the MIDI synchronisation"); }
void IMovieServices::RefreshMixerForProject(ProjektInfo*) { NotJoined(g_notedMixer, "the mixer"); }
ProjektInfo* IMovieServices::AddNewProjectPlaceholder(ProjektInfo*) {
    NotJoined(g_notedPlaceholder, "the placeholder picture of new movies");
    return nullptr;
}
void IMovieServices::FormatProjektTempo(ProjektInfo*) { NotJoined(g_notedTempo, "the tempo display"); }
void IMovieServices::RefreshExplorerUsedMarks() { NotJoined(g_notedExplorer, "the media explorer"); }

// The pointer is loaded once, so the test and the dereference use the same object. An installed
// object must outlive the references handed out here.
IMovieServices& MovieServices() {
    IMovieServices* installed = g_movieServices.load();
    return installed ? *installed : g_defaultMovieServices;
}

void SetMovieServices(IMovieServices* services) { g_movieServices.store(services); }
