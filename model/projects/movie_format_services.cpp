// Default answers of the services that the movie format adaptation uses.

#include "model/projects/movie_format_services.h"

#include <atomic>

#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/records/program_settings.h"

namespace {

constexpr uint32_t kFlags4FittedToMovie = 0x40000000;

std::atomic<IMovieFormatServices*> g_installedMovieFormatServices{nullptr};

IMovieFormatServices& DefaultMovieFormatServices() {
    static IMovieFormatServices services;
    return services;
}

}  // namespace

// True means only that there is a record: a stored size of 0 is passed on as it is, so callers
// must test for positive values as AdaptMovieToVideoFormat() does. With null, width and height
// stay untouched.
bool IMovieFormatServices::GetResolution(ProjektInfo* pi, int32_t& width, int32_t& height) {
    if (pi == nullptr) return false;
    width = pi->pi_Res[0];
    height = pi->pi_Res[1];
    return true;
}

double IMovieFormatServices::GetAspectRatio(ProjektInfo* pi) { return pi != nullptr ? pi->pi_AspectRatio : 0.0; }

double IMovieFormatServices::GetObjectDisplayAspect(PlayListEntry* ple) {
    // Goes through the virtual GetAspectRatio(), so services that override only that method change
    // this answer too.
    return ple != nullptr ? GetAspectRatio(ple->ple_Projekt) : 0.0;
}

void IMovieFormatServices::AdjustProjectVideoFormat(ProjektInfo* pi, int32_t width, int32_t height, double aspect,
                                                    double frameRate, uint32_t /*formatWord*/,
                                                    uint32_t /*secondWord*/, int /*flag*/) {
    if (pi == nullptr) return;
    pi->pi_Res[0] = width;
    pi->pi_Res[1] = height;
    pi->pi_AspectRatio = aspect;
    // A rate that is not above 0 leaves the old rate and unit length in place, which also keeps
    // the division below from a zero divisor.
    if (frameRate > 0.0) {
        pi->pi_FrameRate = frameRate;
        // The unit length depends on the rate and must change with it: 48000 periods at 25 give
        // 1920 samples per unit.
        if (pi->pi_Type == PI_TYPE_VIRTUAL) pi->pi_SamplesPerUnit = pi->pi_Periods / frameRate;
    }
}

bool IMovieFormatServices::IsPictureFittedToMovie(PlayListEntry* ple) {
    return ple != nullptr && (ple->ple_Flags4 & kFlags4FittedToMovie) != 0;
}

void IMovieFormatServices::SetPictureFittedToMovie(PlayListEntry* ple, bool fitted) {
    if (ple == nullptr) return;
    if (fitted)
        ple->ple_Flags4 |= kFlags4FittedToMovie;
    else
        ple->ple_Flags4 &= ~kFlags4FittedToMovie;
}

bool IMovieFormatServices::IsLinkedCopyInGroup(PlayListEntry* ple) {
    // Both conditions are needed: a linked copy whose group number is 0 belongs to no group and is
    // not skipped by the fit command.
    return ple != nullptr && (ple->ple_Flags2 & PLE2_LINKED_COPY) != 0 && ple->ple_GroupNumber != 0;
}

DefaultMovieFormat IMovieFormatServices::GetDefaultMovieFormat() {
    ProgramSettingsAccess settings;
    DefaultMovieFormat format;
    // The format words are not filled here and keep their zeros, which ApplyDefaultMovieFormat()
    // passes on.
    format.width = settings->ResX;
    format.height = settings->ResY;
    format.aspect = settings->AspectRatio;
    format.frameRate = settings->FrameRate;
    return format;
}

bool IMovieFormatServices::GetRememberedPictureAdaption() {
    return ProgramSetting(&ProgramSettings::SpecialPictureAdaption) != 0;
}

IMovieFormatServices& MovieFormatServices() {
    IMovieFormatServices* installed = g_installedMovieFormatServices.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : DefaultMovieFormatServices();
}

// Release here and acquire in MovieFormatServices() make sure that a thread using the new services
// sees them fully built.
void SetMovieFormatServices(IMovieFormatServices* services) { g_installedMovieFormatServices.store(services, std::memory_order_release); }
