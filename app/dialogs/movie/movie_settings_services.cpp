#include "app/dialogs/movie/movie_settings_services.h"

namespace {

IMovieSettingsServices*& InstalledHost() {
    static IMovieSettingsServices* host = nullptr;
    return host;
}

}  // namespace

IMovieSettingsServices& MovieSettingsServices() {
    static IMovieSettingsServices fallback;
    IMovieSettingsServices* host = InstalledHost();
    return host != nullptr ? *host : fallback;
}

void SetMovieSettingsServices(IMovieSettingsServices* host) { InstalledHost() = host; }
