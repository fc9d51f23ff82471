// Adapting a movie's format to new video and pictures.

#include "model/projects/movie_format.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/dialogs/requester_questions.h"
#include "core/files/path_helpers.h"
#include "core/files/path_helpers_names.h"
#include "core/log/logger.h"
#include "core/messages/app_services.h"
#include "core/text/string_table.h"
#include "core/text/text_format.h"
#include "model/arrangement/play_list_entry.h"
#include "model/objects/background_objects.h"
#include "model/objects/object_queries.h"
#include "model/projects/movie_format_aspect.h"
#include "model/records/project_services.h"

namespace {

// Serves aspect ratios and frame rates alike: 1.7778 and 1.78 count as equal, 29.97 and 30 do not.
constexpr double kFormatTolerance = 0.01;
constexpr long kStringAdjustMovieRes = 8988;
constexpr long kStringPictureAdaption = 6939;
constexpr long kStringAdjust = 3938;
constexpr long kStringDoNotAdjust = 3939;
constexpr const char* kKeyAdjustMovieRes = "ReallyAdjustMovieRes";
constexpr const char* kKeyPictureAdaption = "SpecialPictureAdaptionHint";
// The largest value with neither 0x40 nor 0x80 set, so a greater answer has at least one of the
// two answer bits; the lower six bits alone never make it known.
constexpr uint8_t kAnswerKnown = 63;
constexpr uint32_t kFormatWordMovie = 7;

// The answer lives as long as the program runs, like the root record.
std::atomic<uint8_t> g_pictureAdaptionAnswer{0};

bool Near(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

std::string FormatText(int32_t width, int32_t height, double aspect, double rate) {
    return FormatRuntimeArgs("%dx%d (%s), %.2f fps", static_cast<int>(width), static_cast<int>(height),
                             FormatExportAspectRatio(aspect, kFormatTolerance), rate);
}

// The name a project's media is shown by.
std::string MediaName(const ProjektInfo* pi) {
    if (pi->pi_SourceFileName[0] != '\0') return GetFileNameOfPath(pi->pi_SourceFileName);
    return pi->pi_FileName;
}

// The aspect of the preview's area: from the known frame sizes, else the
// main preview window's video area (-1 when it has no size), else 4:3.
double PreviewAspect(IMovieFormatServices& services) {
    int32_t width = 0;
    int32_t height = 0;
    double aspect = 0.0;
    if (services.GetPreviewAreaSize(width, height) && LookUpFrameAspect(width, height, &aspect)) return aspect;
    if (services.GetPreviewVideoAreaSize(width, height))
        return width < 1 || height < 1 ? -1.0 : static_cast<double>(width) / height;
    return 4.0 / 3.0;
}

}  // namespace

uint8_t GetPictureAdaptionAnswer() { return g_pictureAdaptionAnswer.load(); }
void SetPictureAdaptionAnswer(uint8_t answer) { g_pictureAdaptionAnswer.store(answer); }

double NormaliseMediaFrameRate(double r0) {
    if (r0 <= 1.0) return 25.0;
    if (r0 <= 60.0) return r0;
    if (!Near(r0, std::round(r0), 0.001)) return 25.0;
    double r = r0;
    // Takes the smallest divisor that gives a whole rate below 30. For 120 the quotients 60, 40
    // and 30 are whole but too high, and dividing by 5 gives 24; 100 ends at 25 with divisor 4.
    for (int divisor = 2; divisor <= 18; ++divisor) {
        r = r0 / divisor;
        if (Near(r, std::round(r), 0.001) && r < 30.0) break;
    }
    return r > 1.0 ? r : 25.0;
}

// Works in three stages: refuse unusable input, compare the two formats, then ask and change the
// movie. Size, aspect and rate differences count only with movieHasNoVideo, while formatMismatch
// can lead to the question for a movie that already has video. The question comes last, so the
// user is not bothered when an earlier test already rules the change out.
int AdaptMovieToVideoFormat(ProjektInfo* movie, ProjektInfo* import, bool movieHasNoVideo, bool hideKeyMode,
                            bool ask) {
    IMovieFormatServices& services = MovieFormatServices();
    if (movie == nullptr || import == nullptr || (GetProjektSampleFlags(import) & SI_FLAG_VIDEO) == 0 ||
        services.IsStyleWizardVisible())
        return 0;
    int32_t fileWidth = 0;
    int32_t fileHeight = 0;
    if (!services.GetResolution(import, fileWidth, fileHeight)) return 0;
    const int32_t movieWidth = movie->pi_Res[0];
    const int32_t movieHeight = movie->pi_Res[1];
    const double fileAspect = services.GetAspectRatio(import);
    const double movieAspect = services.GetAspectRatio(movie);
    // The aspect range is negated as a whole so that a NaN, which fails both comparisons, is
    // refused as well.
    if (fileWidth <= 0 || fileHeight <= 0 || !(fileAspect >= 0.1 && fileAspect <= 10.0)) return 0;
    if (!IsShownProjekt(movie) && !IsBinProjekt(movie)) return 0;

    double r0 = 0.0;
    // An unreadable rate becomes 0.0, which NormaliseMediaFrameRate() turns into 25, so the
    // comparison and the offer still have a rate to work with.
    if (!services.GetMediaFrameRate(import, r0)) r0 = 0.0;
    const double r = NormaliseMediaFrameRate(r0);
    // The preview aspect only goes into the trace; the decision below does not use it.
    TraceLevel(5, "AdaptMovieToVideoFormat: preview aspect %f\n", PreviewAspect(services));

    const int32_t fileSize[2] = {fileWidth, fileHeight};
    const int32_t movieSize[2] = {movieWidth, movieHeight};
    const bool sizeDiffers = movieHasNoVideo && (!Near(fileAspect, movieAspect, kFormatTolerance) ||
                                                 fileWidth != movieWidth || fileHeight != movieHeight);
    // A movie of a known format that is at least as large in both directions can hold the file. If
    // both formats are known, a 1920x1080 movie takes a 1280x720 file without a mismatch, while a
    // 1280x720 movie with a 1920x1080 file has one.
    const bool movieHoldsFile = services.IsKnownVideoFormat(movieSize, &movieAspect, nullptr, 0) &&
                                movieWidth >= fileWidth && movieHeight >= fileHeight;
    const bool formatMismatch = services.IsKnownVideoFormat(fileSize, &fileAspect, nullptr, 0) && !movieHoldsFile;
    // The rate differs only if the movie matches neither the normalised nor the raw rate. A movie
    // at 100 with a file at 100 is no difference, although r is 25 there.
    const bool rateDiffers = movieHasNoVideo && !Near(r, movie->pi_FrameRate, kFormatTolerance) &&
                             !Near(r0, movie->pi_FrameRate, kFormatTolerance);

    if (services.IsMediaBoundToMovie(import)) return 0;
    if (!sizeDiffers && !formatMismatch && !rateDiffers) return 0;
    if (services.IsPreviewOutputSpecialSize(fileWidth, fileHeight) || !ask) return 0;

    // When the movie already runs at the raw rate, that rate is offered, so accepting a new size
    // does not change the speed: a movie and a file at 120 stay at 120 instead of going to 24.
    const double offered = Near(r0, movie->pi_FrameRate, kFormatTolerance) ? r0 : r;
    if (!AskAdjustMovieRes(movie->pi_FrameRate, movieWidth, movieHeight, movieAspect, fileWidth, fileHeight,
                           fileAspect, MediaName(import).c_str(), offered, hideKeyMode))
        return 0;
    services.AdjustProjectVideoFormat(movie, fileWidth, fileHeight, fileAspect, offered,
                                      IsBinProjekt(movie) ? 0 : kFormatWordMovie, 1, 0);
    return 1;
}

bool AskAdjustMovieRes(double movieRate, int32_t movieWidth, int32_t movieHeight, double movieAspect,
                       int32_t fileWidth, int32_t fileHeight, double fileAspect, const char* fileName,
                       double fileRate, bool hideKeyMode) {
    const std::string movieText = FormatText(movieWidth, movieHeight, movieAspect, movieRate);
    const std::string fileText = FormatText(fileWidth, fileHeight, fileAspect, fileRate);
    // The loaded message is itself the format string, so its placeholders must take the movie's
    // format, the file name and the file's format in this order.
    const std::string text = FormatRuntimeArgs(LoadMessageText(kStringAdjustMovieRes).c_str(), movieText,
                                               std::string(fileName != nullptr ? fileName : ""), fileText);
    const std::string adjust = LoadStringLogged(kStringAdjust);
    const std::string doNotAdjust = LoadStringLogged(kStringDoNotAdjust);
    return AskHiddenDialogYesNo(adjust.c_str(), doNotAdjust.c_str(), text.c_str(), kKeyAdjustMovieRes, hideKeyMode);
}

// Works out in fit whether the picture should be fitted, then compares that with its present state
// and calls the service only for a change. When fit ends up false, a fitted picture is unfitted
// however it came to be fitted, also through TogglePictureFitForSelection().
void AdaptPictureToMovie(PlayListEntry* ple, ProjektInfo* movie, bool answerKnown, bool enabled) {
    if (ple == nullptr || movie == nullptr || ple->ple_Projekt == nullptr || !enabled ||
        (ObjectMaterial(ple) & kMaterialPicture) == 0)
        return;
    IMovieFormatServices& services = MovieFormatServices();
    const bool wasFitted = services.IsPictureFittedToMovie(ple);
    // The aspect as shown decides, not the one stored for the media. In a 16:9 movie a picture of
    // 1.5 qualifies, one of 0.67 does not, and a square one of 1.0 still counts as landscape.
    const double aspect = services.GetObjectDisplayAspect(ple);
    // Portrait pictures are never cropped to a landscape movie.
    bool fit = (movie->pi_VideoFlags & PI_VIDEO_SPECIAL_PICTURE_ADAPTION) != 0 &&
               !Near(aspect, movie->pi_AspectRatio, 1e-6) && aspect >= 1.0;
    // Without dialogs the stored answer is not consulted either, and fit stays as the movie's flag
    // and the aspects gave it.
    if (fit && !services.IsNoDialogMode()) {
        uint8_t answer = GetPictureAdaptionAnswer();
        if (answerKnown || answer > kAnswerKnown) {
            // Yes wins if both bits are set, and with neither set, which answerKnown allows, the
            // picture is fitted.
            fit = (answer & kPictureAdaptionYes) != 0 || (answer & kPictureAdaptionNo) == 0;
        } else {
            const std::string name = ple->ple_SourceFileName[0] != '\0' ? GetFileNameOfPath(ple->ple_SourceFileName)
                                                                        : MediaName(ple->ple_Projekt);
            const std::string aspectText =
                FormatExportAspectRatio(services.GetAspectRatio(ple->ple_Projekt), kFormatTolerance);
            const std::string text =
                FormatRuntimeArgs(LoadMessageText(kStringPictureAdaption).c_str(), name, aspectText);
            // Only the result 1 counts as consent. Any other result is stored as a no and holds
            // for later pictures until the answer is set anew.
            if (AskTwoButtonsRemembered(text.c_str(), kStringAdjust, kStringDoNotAdjust, kKeyPictureAdaption,
                                        nullptr, 0) == 1) {
                answer |= kPictureAdaptionYes;
            } else {
                answer |= kPictureAdaptionNo;
                fit = false;
            }
            SetPictureAdaptionAnswer(answer);
        }
    }
    if (wasFitted && !fit)
        services.SetPictureFittedToMovie(ple, false);
    else if (!wasFitted && fit)
        services.SetPictureFittedToMovie(ple, true);
}

// The reference object sets one direction for the whole selection: if it is fitted, all handled
// objects become unfitted, including those in the other state. The current object is taken first
// and need not be selected, in which case it gives the direction but is not changed itself.
void TogglePictureFitForSelection(ProjektInfo* movie) {
    if (movie == nullptr) return;
    IMovieFormatServices& services = MovieFormatServices();
    PlayListEntry* reference = GetCurrentObject(movie);
    if (reference == nullptr) reference = FindFirstSelectedObjectOfKind(movie, kMaterialVideoOrPicture);
    if (reference == nullptr) return;
    // Read once before the loop, because the loop may change the reference itself; reading it
    // again there would reverse the direction for the objects that follow.
    const bool fitted = services.IsPictureFittedToMovie(reference);
    for (auto* track = ListFirstAs<SampleInfo>(&movie->pi_SampleInfoList); track != nullptr;
         track = ListNextAs(track)) {
        for (auto* ple = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); ple != nullptr;
             ple = ListNextAs(ple)) {
            if (!IsSelectedObject(ple) || !ObjectMatches(ple, kMaterialVideoOrPicture)) continue;
            if (services.IsLinkedCopyInGroup(ple) || IsBackgroundObject(ple)) continue;
            services.SetPictureFittedToMovie(ple, !fitted);
            ple->ple_Flags |= PLE_NEEDS_REDRAW;
        }
    }
    services.NotifyObjectChanged(movie, reference);
}

bool IsCurrentPictureFitted(ProjektInfo* movie) {
    PlayListEntry* current = GetCurrentObject(movie);
    return current != nullptr && MovieFormatServices().IsPictureFittedToMovie(current);
}

void ApplyNewProjectSettings(ProjektInfo* pi, const NewProjectSettings& settings) {
    if (pi == nullptr) return;
    MovieFormatServices().StoreVideoSettingsBlock(pi, settings.videoBlock);
    if (!settings.useFolder) return;
    // The current project receives only the folder; the video block above goes to pi alone. The
    // comparison keeps the folder from being set twice when both are the same project.
    if (ProjektInfo* current = ProjectServices().GetCurrentPI(); current != nullptr && current != pi)
        SetProjektFolder(current, settings.folder, settings.folderOnRequest);
    SetProjektFolder(pi, settings.folder, settings.folderOnRequest);
}

void ApplyDefaultMovieFormat(ProjektInfo* pi) {
    if (pi == nullptr) return;
    IMovieFormatServices& services = MovieFormatServices();
    const DefaultMovieFormat format = services.GetDefaultMovieFormat();
    services.AdjustProjectVideoFormat(pi, format.width, format.height, format.aspect, format.frameRate,
                                      format.formatWords[0], format.formatWords[1], 0);
    char name[kProjektPathSize];
    // The extension is added in the buffer only after the path has fitted, and the name is set
    // only when both steps succeed. Otherwise the project keeps its name, and the format and the
    // picture adaption still apply.
    if (StorePathInBuffer(AppServices().GetDefaultProjectName(), name, sizeof name) &&
        SetExtensionZUZ(name, sizeof name, true))
        SetProjektFileName(pi, name);
    else
        TraceLevel(4, "ApplyDefaultMovieFormat: default project name does not fit\n");
    // This only ever sets the bit; RememberPictureAdaptionOption() also clears it.
    if (services.GetRememberedPictureAdaption()) pi->pi_VideoFlags |= PI_VIDEO_SPECIAL_PICTURE_ADAPTION;
}

void RememberPictureAdaptionOption(ProjektInfo* pi) {
    if (pi == nullptr) return;
    if (MovieFormatServices().GetRememberedPictureAdaption())
        pi->pi_VideoFlags |= PI_VIDEO_SPECIAL_PICTURE_ADAPTION;
    else
        pi->pi_VideoFlags &= ~PI_VIDEO_SPECIAL_PICTURE_ADAPTION;
}

bool SetProjektFolder(ProjektInfo* pi, const char* folder, bool onRequest) {
    if (pi == nullptr) return false;
    // The bits are set before the folder is looked at, so they stay set even when the folder is
    // refused. Nothing here clears them: a call with onRequest false leaves an earlier on-request
    // bit as it is.
    pi->pi_VideoFlags |= PI_VIDEO_FOLDER_SETTINGS;
    if (onRequest) pi->pi_VideoFlags |= PI_VIDEO_FOLDER_ON_REQUEST;
    if (folder == nullptr || folder[0] == '\0') return true;
    // A folder that does not fit is not taken: a cut folder is another folder.
    if (std::strlen(folder) >= sizeof pi->pi_DirName) {
        TraceLevel(4, "SetProjektFolder: folder too long: %s\n", folder);
        return false;
    }
    // The length test above has already kept a byte for the terminating zero, so this copy is
    // never cut.
    std::snprintf(pi->pi_DirName, sizeof pi->pi_DirName, "%s", folder);
    return true;
}
