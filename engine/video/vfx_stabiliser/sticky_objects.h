#pragma once
// Sticky objects ("Attach to picture position in the video..."): the
// stabiliser library tracks a section the user marked on a reference video,
// and one or more overlay objects get X and Y position keys so that they
// follow it. Start finds the reference and the common range and asks the
// user; tracking runs the library and, on every way out, gives the preview
// monitor and the effect pages back.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/video/vfx_stabiliser/stabiliser_driver.h"

struct PlayListEntry;
struct ProjektInfo;

namespace vidcraft::video::stabiliser {

// The preview monitor's modes the function switches between.
inline constexpr int32_t kMonitorNormal = 4;
inline constexpr int32_t kMonitorMarkSection = 5;

// What the function needs of the windows above it.
class IStickyObjectsHost {
public:
    virtual ~IStickyObjectsHost() = default;
    virtual void SetPreviewTrackingMode(int32_t mode) = 0;
    // Every registered effect page off or on again.
    virtual void EnableEffectPages(bool enabled) = 0;
    // The arrangement's frame at the position in the preview.
    virtual void ShowArrangementFrame(ProjektInfo* /*arrangement*/, int32_t /*position*/) {}
    // A frame of the reference's media, without the reference's effects (the
    // section is marked and tracked in media pixels), while tracking with the
    // tracked section outlined; in the arrangement's preview output (a
    // bottom-up or top-down 24-bit picture).
    virtual void ShowReferenceFrame(ProjektInfo* /*arrangement*/, const BitmapInfoHeader& /*header*/,
                                  const uint8_t* /*bits*/, int32_t /*rowLength*/) {}
    virtual bool IsEscapeDown() { return false; }
    // The media of the reference video (default: its project's reader).
    virtual std::unique_ptr<IStabiliserMedia> MediaOf(ProjektInfo* arrangement, PlayListEntry* reference);
};

// Draws a 1-pixel white outline of the section (right and bottom exclusive,
// each edge limited to the picture) into a 24-bit picture of rows of
// `rowLength` bytes, bottom-up when `bottomUp`. Nothing for an empty section.
void DrawSectionOutline(uint8_t* bits, int32_t width, int32_t height, int32_t rowLength, bool bottomUp, int32_t left,
                        int32_t top, int32_t right, int32_t bottom);

class CStickyObjects {
public:
    explicit CStickyObjects(IStickyObjectsHost& host, std::string libraryPath = StabiliserLibraryPath());
    ~CStickyObjects();
    CStickyObjects(const CStickyObjects&) = delete;
    CStickyObjects& operator=(const CStickyObjects&) = delete;

    // Finds the reference video and the common range, asks the user and
    // puts the monitor into section marking. False (after message 6782 when
    // there is no overlapping video or no common range) when it ends.
    bool StartStickyObjects(ProjektInfo* arrangement, PlayListEntry* overlay);
    // Tracks the marked section (reference media pixels) and writes the
    // overlays' position keys. Always ends the function.
    void TrackStickySection(ProjektInfo* arrangement, int32_t left, int32_t top, int32_t right, int32_t bottom);

    PlayListEntry* Reference() const { return reference_; }
    const std::vector<PlayListEntry*>& Overlays() const { return overlays_; }
    int32_t FirstFrame() const { return firstFrame_; }
    int32_t LastFrame() const { return lastFrame_; }

private:
    struct HostBlock {
        StabilizerHost host{};
        CStickyObjects* owner = nullptr;
    };

    static int32_t TrackingCallback(int32_t frame, uint8_t* buffer, StabilizerHost* host, double dx, double dy,
                                    int32_t left, int32_t top, int32_t right, int32_t bottom);
    static void FrameNotify(int32_t frame);
    int32_t OnFrame(int32_t frame, uint8_t* buffer, int32_t left, int32_t top, int32_t right, int32_t bottom);
    // The reference's media frame; with `outline`, the section drawn into it.
    void ShowReferenceFrame(int32_t frame, bool outline, int32_t left, int32_t top, int32_t right, int32_t bottom);
    void WriteKeys(int32_t position, int32_t left, int32_t top);
    void Finish(ProjektInfo* arrangement);

    IStickyObjectsHost& host_;
    std::string libraryPath_;
    CStabiliserLibrary library_;
    std::unique_ptr<IStabiliserMedia> media_;
    PlayListEntry* reference_ = nullptr;
    std::vector<PlayListEntry*> overlays_;
    std::vector<double> offsetX_;
    std::vector<double> offsetY_;
    int32_t firstFrame_ = 0;
    int32_t lastFrame_ = 0;
    int32_t commonStart_ = 0;
    // The reference's pixel shape against the arrangement's: the tracked
    // left (when the reference's pixels are the narrower) or top is scaled.
    double aspectFactor_ = 1.0;
    bool scaleLeft_ = false;
    double frameRate_ = 0.0;
    ProjektInfo* arrangement_ = nullptr;
    StabilizerParams record_{};
    HostBlock block_;
    // The outlined copy of the reference's frame (kept between frames).
    std::vector<uint8_t> outlined_;
};

}  // namespace vidcraft::video::stabiliser
