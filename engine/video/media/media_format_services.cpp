/*
 * Passes the model's aspect ratio and frame rate questions to the media property functions. Both
 * frame rate methods report an unusable rate as false and leave the caller's value alone.
 */
#include "engine/video/media/media_format_services.h"

#include "engine/video/geometry/object_geometry.h"
#include "engine/video/geometry/media_properties.h"

double MediaMovieFormatServices::GetAspectRatio(ProjektInfo* pi) { return ::GetAspectRatio(pi); }

bool MediaMovieFormatServices::GetMediaFrameRate(ProjektInfo* media, double& rate) {
    const double r = GetFrameRate(media);
    // Written as a negation so that NaN is rejected along with zero and negative rates.
    if (!(r > 0)) return false;
    rate = r;
    return true;
}

double MediaMovieFormatServices::GetObjectDisplayAspect(PlayListEntry* ple) { return ::GetObjectDisplayAspect(ple); }

// The rate comes from the source alone; the object plays no part.
bool MediaObjectStretchServices::GetMediaFrameRate(const PlayListEntry* /*ple*/, ProjektInfo* source,
                                                   double* frameRate) {
    if (frameRate == nullptr) return false;
    const double r = GetFrameRate(source);
    if (!(r > 0)) return false;
    *frameRate = r;
    return true;
}

MediaMovieFormatServices& MediaMovieFormat() {
    static MediaMovieFormatServices services;
    return services;
}

MediaObjectStretchServices& MediaObjectStretch() {
    static MediaObjectStretchServices services;
    return services;
}
