#pragma once
// An arrangement's video format (frame size, display aspect, frame rate)
// changed together with the program-wide preview quality, and the question
// that offers half-resolution previews of high-definition material.
// User-interface thread only.

#include <cstdint>

#include "platform/base/hresult.h"

struct ProjektInfo;

// The program-wide preview quality word: its low four bits are the preview
// resolution (1 full, 2 half, 4 and 8 further reductions); the other bits are
// reader options. Full resolution until set.
inline constexpr uint32_t kPreviewResolutionMask = 0xF;
inline constexpr uint32_t kPreviewResolutionFull = 1;
inline constexpr uint32_t kPreviewResolutionHalf = 2;
// Marks readers opened for the source preview.
inline constexpr uint32_t kPreviewReaderForSource = 0x1000;
uint32_t GetPreviewQualityFlags();
void SetPreviewQualityFlags(uint32_t flags);

// Options of SetProjectVideoFormat and AdjustProjectVideoFormat.
inline constexpr uint32_t kVideoFormatBroadcast = 0x1;  // tell the views when something changed
inline constexpr uint32_t kVideoFormatApplyQuality =
    0x2;  // take the quality word (and reconsider it)
inline constexpr uint32_t kVideoFormatFitPreview =
    0x4;  // fit the main preview window to the project

// The profile key under "Hidden Dialogs" of the half-resolution question.
inline constexpr const char* kAdjustResolutionKey = "ReallyAdjustResolution";

// Changes a virtual project's format; anything else is left alone. Each value
// is taken on its own: a size with a side below 1, an aspect outside
// [0.1, 10] or a frame rate outside [0.001, 1000] (0 among them: "unchanged")
// is ignored and the rest of the call proceeds. With kVideoFormatApplyQuality
// and a quality word other than the program's, every open media reader is
// reopened with it and it becomes the program's.
void SetProjectVideoFormat(ProjektInfo* pi, int32_t width, int32_t height, double aspect,
                           double frameRate, uint32_t qualityFlags, uint32_t options,
                           uint32_t extra);
// The front that reconsiders the preview resolution first (with
// kVideoFormatApplyQuality): at full resolution, material of 720 lines or more
// asks once whether to preview at half resolution (a remembered answer is
// taken without asking); at a reduced resolution, material below 720 lines
// returns to full. kVideoFormatFitPreview is not passed on.
void AdjustProjectVideoFormat(ProjektInfo* pi, int32_t width, int32_t height, double aspect,
                              double frameRate, uint32_t options, uint32_t extra);
// The export engine adopts an aspect ratio: E_FAIL without a project, else
// the size and aspect (frame rate unchanged, views told, quality kept), S_OK.
HRESULT ApplyExportAspectRatio(ProjektInfo* pi, int32_t width, int32_t height, double aspect);

// Fits the main preview window's video area to a virtual project (options:
// bit 0 snap to the standard sizes, bit 1 keep it on the screen, bit 2 set
// it without asking about sizes above the work area) and tells the views
// the format changed; false for any other project, without a main window
// or while the windows are not installed.
bool FitPreviewToProject(ProjektInfo* pi, uint32_t options);

#include "engine/video/media/media_format_services.h"

// The movie format questions answered by the media readers, with a movie's
// format set through AdjustProjectVideoFormat above (the format word as its
// options); installed at start-up.
class PreviewMovieFormatServices : public MediaMovieFormatServices {
public:
    void AdjustProjectVideoFormat(ProjektInfo* pi, int32_t width, int32_t height, double aspect,
                                  double frameRate, uint32_t formatWord, uint32_t secondWord,
                                  int flag) override;
};
PreviewMovieFormatServices& PreviewMovieFormat();
