/*
 * Changes an arrangement's frame size, aspect and frame rate, and holds the program-wide quality
 * word that such a change may replace. The adjusting front settles the resolution bits of that
 * word first, asking the user if need be, and hands the result to the setter. The setter stores
 * the values that differ and are in range, and only then fits the preview, tells the views and
 * lays out the windows, so those steps work with the new format.
 */
#include "app/preview/project_video_format.h"

#include "app/preview/graphics_window_access.h"
#include "core/dialogs/requester_questions.h"
#include "core/events/program_events.h"
#include "core/text/string_table.h"
#include "engine/video/projects/media_file_project.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "platform/base/media_subtypes.h"

namespace {

constexpr long kStringHighResolutionPreview = 8230;
constexpr long kStringFullResolution = 8231;
constexpr long kStringHalfResolution = 8232;
constexpr int32_t kHighDefinitionLines = 720;

uint32_t g_previewQuality = kPreviewResolutionFull;

bool Within(double value, double low, double high) { return value >= low && value <= high; }

// Every open media project's reader again, with the new quality word and RGB24 output.
void ApplyPreviewQualityToMediaProjects(uint32_t flags) {
    ReopenReadersOfAllArrangements(static_cast<int32_t>(flags), -1, MEDIASUBTYPE_RGB24, true);
}

}  // namespace

uint32_t GetPreviewQualityFlags() { return g_previewQuality; }
// Stores the word and reopens no reader; SetProjectVideoFormat does both when it takes a new word.
void SetPreviewQualityFlags(uint32_t flags) { g_previewQuality = flags; }

void SetProjectVideoFormat(ProjektInfo* pi, int32_t width, int32_t height, double aspect,
                           double frameRate, uint32_t qualityFlags, uint32_t options,
                           uint32_t /*extra*/) {
    if (pi == nullptr || pi->pi_Type != PI_TYPE_VIRTUAL) return;
    bool stored = false;
    // Both sides must be at least 1, or neither is stored. The quality word is considered only
    // inside a real size change: a call that repeats the current size leaves the program's word as
    // it is.
    if ((width != pi->pi_Res[0] || height != pi->pi_Res[1]) && width >= 1 && height >= 1) {
        pi->pi_Res[0] = width;
        pi->pi_Res[1] = height;
        stored = true;
        if ((options & kVideoFormatApplyQuality) != 0 && qualityFlags != g_previewQuality) {
            ApplyPreviewQualityToMediaProjects(qualityFlags);
            g_previewQuality = qualityFlags;
        }
    }
    if (aspect != pi->pi_AspectRatio && Within(aspect, 0.1, 10.0)) {
        pi->pi_AspectRatio = aspect;
        stored = true;
    }
    // A rate of 0 fails the range test, which lets callers leave the rate alone and keeps the
    // division below from dividing by zero. At 44100 samples per second, 25 frames per second give
    // a unit of 1764 samples.
    if (frameRate != pi->pi_FrameRate && Within(frameRate, 0.001, 1000.0)) {
        pi->pi_FrameRate = frameRate;
        // The raster unit of an arrangement is one frame.
        pi->pi_SamplesPerUnit = pi->pi_Periods / frameRate;
        stored = true;
    }
    if ((options & kVideoFormatFitPreview) != 0) FitPreviewToProject(pi, 7);
    // The views are told only when a value was stored, but the window layout below runs on every
    // call that passed the first check.
    if (stored && (options & kVideoFormatBroadcast) != 0)
        BroadcastProjectEvent(pi, nullptr, kProjectEventVideoFormat, 0);
    // The DV play-out follows the project's format once it is built (it has no output here).
    GraphicsWindowAccess().RelayoutWindows(pi, SIZE{pi->pi_Res[0], pi->pi_Res[1]}, pi->pi_AspectRatio,
                                           pi->pi_FrameRate);
}

void AdjustProjectVideoFormat(ProjektInfo* pi, int32_t width, int32_t height, double aspect,
                              double frameRate, uint32_t options, uint32_t extra) {
    options &= ~kVideoFormatFitPreview;
    uint32_t resolution = g_previewQuality & kPreviewResolutionMask;
    if ((options & kVideoFormatApplyQuality) != 0) {
        if (resolution == kPreviewResolutionFull && height >= kHighDefinitionLines) {
            const std::string text = LoadMessageText(kStringHighResolutionPreview);
            if (AskTwoButtonsRemembered(text.c_str(), kStringHalfResolution, kStringFullResolution,
                                        kAdjustResolutionKey, nullptr, 0) == 1)
                resolution = kPreviewResolutionHalf;
        } else if ((resolution == 2 || resolution == 4 || resolution == 8) &&
                   height < kHighDefinitionLines) {
            resolution = kPreviewResolutionFull;
        }
    }
    // Only the low four bits are replaced, so the reader options survive: with a word of 0x1001, a
    // height of 1080 and the half-resolution answer, this gives 0x1002.
    const uint32_t quality = (g_previewQuality & ~kPreviewResolutionMask) | resolution;
    SetProjectVideoFormat(pi, width, height, aspect, frameRate, quality, options, extra);
}

HRESULT ApplyExportAspectRatio(ProjektInfo* pi, int32_t width, int32_t height, double aspect) {
    if (pi == nullptr) return E_FAIL;
    // The frame rate of 0.0 is out of range and so keeps the project's own; without
    // kVideoFormatApplyQuality no resolution question is asked.
    AdjustProjectVideoFormat(pi, width, height, aspect, 0.0,
                             kVideoFormatBroadcast | kVideoFormatFitPreview, 0);
    return S_OK;
}

bool FitPreviewToProject(ProjektInfo* pi, uint32_t options) {
    if (pi == nullptr || pi->pi_Type != PI_TYPE_VIRTUAL) return false;
    return GraphicsWindowAccess().FitMainToProject(pi, options);
}

// The leading :: is needed below because this method hides the free function of the same name.
void PreviewMovieFormatServices::AdjustProjectVideoFormat(ProjektInfo* pi, int32_t width,
                                                          int32_t height, double aspect,
                                                          double frameRate, uint32_t formatWord,
                                                          uint32_t secondWord, int /*flag*/) {
    ::AdjustProjectVideoFormat(pi, width, height, aspect, frameRate, formatWord, secondWord);
}

PreviewMovieFormatServices& PreviewMovieFormat() {
    static PreviewMovieFormatServices services;
    return services;
}
