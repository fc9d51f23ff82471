/*
 * Attaches overlay objects to a section tracked in a reference video. StartStickyObjects settles
 * the common range, frame numbers and overlay list and leaves the monitor in marking mode;
 * TrackStickySection then has to follow, because it works from that state and ends in Finish,
 * which puts the monitor and effect pages back. During the library's calculation each frame comes
 * back through TrackingCallback to OnFrame, which supplies the picture and writes position keys.
 * The offsets taken before tracking are added to every tracked corner, so an overlay keeps its
 * distance from the section.
 */
#include "engine/video/vfx_stabiliser/sticky_objects.h"

#include <algorithm>
#include <cmath>

#include "core/dialogs/remembered_questions.h"
#include "core/dialogs/requester_questions.h"
#include "core/text/string_table.h"
#include "core/usage/feature_use.h"
#include "engine/video/geometry/size_position_effects.h"
#include "engine/video/geometry/media_properties.h"
#include "engine/video/vfx_stabiliser/stabiliser_media.h"
#include "engine/video/render/video_engine.h"
#include "engine/video/frames/video_frame.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/objects/object_queries.h"
#include "model/objects/partner_objects.h"
#include "model/records/status_progress.h"
#include "model/thumbnails/thumbnails_dib.h"

namespace vidcraft::video::stabiliser {

namespace {

constexpr long kTextNotPossible = 6782;
constexpr long kTextIntroduction = 6784;
constexpr long kTextAllObjects = 7363;
constexpr long kTextSelectSection = 7343;
constexpr long kButtonClose = 2718;
constexpr long kCaptionTracking = 6776;  // "Calculating object tracking"
constexpr long kButtonContinue = 122;
constexpr long kButtonCancel = 1506;
constexpr int32_t kX = 6, kY = 7, kWidth = 9, kHeight = 10;

std::string Text(long id, const char* fallback) {
    const char* text = FindProgramString(id);
    return text != nullptr ? text : fallback;
}

void ShowNotPossible() {
    ShowMessageRemembered(Text(kTextNotPossible, "This function cannot be executed. Reason: Further modifications "
                                                 "are required.")
                              .c_str(),
                          kButtonClose, false, nullptr, nullptr, 0);
}

// Converting a double outside the int range is undefined behaviour, so the value is clamped first
// and NaN becomes 0. The cast cuts toward zero: 2.9 gives 2.
int32_t TruncateStickyToInt(double value) {
    if (std::isnan(value)) return 0;
    return static_cast<int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}

FrameSize FrameOf(ProjektInfo* arrangement) {
    return arrangement != nullptr ? FrameSize{arrangement->pi_Res[0], arrangement->pi_Res[1]} : FrameSize{};
}

}  // namespace

void DrawSectionOutline(uint8_t* bits, int32_t width, int32_t height, int32_t rowLength, bool bottomUp, int32_t left,
                        int32_t top, int32_t right, int32_t bottom) {
    // The row length is compared in 64 bits so that width * 3 can't overflow. Padding bytes at the
    // end of a row are allowed.
    if (bits == nullptr || width <= 0 || height <= 0 || rowLength < static_cast<int64_t>(width) * 3) return;
    left = std::clamp(left, 0, width);
    right = std::clamp(right, 0, width);
    top = std::clamp(top, 0, height);
    bottom = std::clamp(bottom, 0, height);
    // A section wholly outside the picture collapses to zero size through the clamping and ends
    // here. Past this point right - 1 and bottom - 1 are valid pixels.
    if (right <= left || bottom <= top) return;
    auto pixel = [&](int32_t x, int32_t y) {
        // In a bottom-up picture the top line is stored last: with a height of 100, y = 0 is row
        // 99.
        const int32_t row = bottomUp ? height - 1 - y : y;
        uint8_t* p = bits + static_cast<size_t>(row) * static_cast<size_t>(rowLength) + static_cast<size_t>(x) * 3;
        p[0] = p[1] = p[2] = 255;
    };
    for (int32_t x = left; x < right; ++x) {
        pixel(x, top);
        pixel(x, bottom - 1);
    }
    for (int32_t y = top; y < bottom; ++y) {
        pixel(left, y);
        pixel(right - 1, y);
    }
}

std::unique_ptr<IStabiliserMedia> IStickyObjectsHost::MediaOf(ProjektInfo* arrangement, PlayListEntry* reference) {
    return std::make_unique<CObjectStabiliserMedia>(arrangement, reference);
}

CStickyObjects::CStickyObjects(IStickyObjectsHost& host, std::string libraryPath)
    : host_(host), libraryPath_(std::move(libraryPath)) {
    // The callback gets back to this object through the owner pointer. It is set only here, so
    // later resets may replace block_.host but not the whole block.
    block_.owner = this;
}

CStickyObjects::~CStickyObjects() {
    // Free has to come before Unload, because it calls into the library's own code.
    if (library_.IsLoaded()) {
        library_.Free();
        library_.Unload();
    }
}

bool CStickyObjects::StartStickyObjects(ProjektInfo* arrangement, PlayListEntry* overlay) {
    // Only pictures, videos and titles can follow a section.
    if (arrangement == nullptr || overlay == nullptr || !ObjectMatches(overlay, kMaterialVisual)) return false;
    PlayListEntry* reference = FindOverlappingVideoObject(arrangement, overlay);
    if (reference == nullptr) {
        ShowNotPossible();
        return false;
    }
    // The common range is the overlap on the arrangement's time line: an overlay at 1000 to 5000
    // over a reference at 3000 to 9000 gives 3000 to 5000. It is then turned into positions within
    // the reference, and both ranges must have positive length.
    const int32_t start = std::max(overlay->ple_StartZeit, reference->ple_StartZeit);
    const int32_t end = std::min(overlay->ple_EndZeit, reference->ple_EndZeit);
    const int32_t localStart = CalcLocalPosition(reference, start, 0);
    const int32_t localEnd = CalcLocalPosition(reference, end, 0);
    if (end <= start || localEnd <= localStart) {
        ShowNotPossible();
        return false;
    }
    // Members are set only once the checks have passed, so a start refused above leaves the
    // earlier state alone.
    arrangement_ = arrangement;
    reference_ = reference;
    overlays_ = {overlay};
    media_ = host_.MediaOf(arrangement, reference);
    media_->Reopen(false);
    frameRate_ = arrangement->pi_FrameRate > 0.0 ? arrangement->pi_FrameRate : 25.0;
    // Samples per frame of the arrangement: 48000 at 25 frames per second gives 1920, so a local
    // start of 5000 falls in frame 2. A rate of zero gives frame 0 instead of a division by zero.
    const double perFrame = arrangement->pi_Periods / frameRate_;
    firstFrame_ = perFrame > 0.0 ? TruncateStickyToInt(localStart / perFrame) : 0;
    lastFrame_ = perFrame > 0.0 ? TruncateStickyToInt(localEnd / perFrame) : 0;
    commonStart_ = start;
    CollectSelectedVisualOverlaps(arrangement, overlay, reference, overlays_);
    host_.ShowArrangementFrame(arrangement, start);

    bool go = AskTwoButtonsRemembered(
                  Text(kTextIntroduction, "This function attaches a picture or video (overlay object) to a position "
                                          "on another video (reference video).")
                      .c_str(),
                  kButtonContinue, kButtonCancel, "StartStickyObjects1", nullptr, 0) == 1;
    // The choice between all objects and the current one is offered only if the selection added
    // further overlays. Any answer but 1 falls back to the overlay the call was made for.
    if (go && overlays_.size() > 1) {
        const int all = AskReqRemembered(Text(kTextAllObjects, "Apply the movement to all selected objects?").c_str(),
                                         "Apply to all objects", "Apply to current object", 0, kTextAllObjects, false);
        if (all != 1) overlays_ = {overlay};
    }
    if (go) {
        go = AskTwoButtonsRemembered(Text(kTextSelectSection, "Select a picture section for which movements should "
                                                              "follow the overlay object.")
                                         .c_str(),
                                     kButtonContinue, kButtonCancel, "StartStickyObjects2", nullptr, 0) == 1;
    }
    // A cancelled question comes before the monitor and effect pages are switched, so only the
    // collected state needs dropping.
    if (!go) {
        media_.reset();
        reference_ = nullptr;
        overlays_.clear();
        return false;
    }
    // From here on the monitor and effect pages stay switched until Finish runs.
    host_.SetPreviewTrackingMode(kMonitorMarkSection);
    host_.EnableEffectPages(false);
    // The section is marked on the reference's own picture: its media frame
    // at the common start, without the reference's effects. The object's
    // effects are never touched for this.
    ShowReferenceFrame(firstFrame_, false, 0, 0, 0, 0);
    return true;
}

void CStickyObjects::TrackStickySection(ProjektInfo* arrangement, int32_t left, int32_t top, int32_t right,
                                        int32_t bottom) {
    arrangement_ = arrangement;
    StabilizerMediaFacts facts{};
    // The order of the tests matters: the overlays, reference and media are checked before the
    // facts are read, and the library is loaded only when all of these are there. Finish also
    // unloads a library that loaded but lacks the init function.
    if (overlays_.empty() || reference_ == nullptr || media_ == nullptr || !media_->ReadFacts(facts) ||
        !library_.Load(libraryPath_) || !library_.Has(STABILIZER_INIT_NAME)) {
        Finish(arrangement);
        return;
    }
    record_ = StabilizerParams{};
    record_.sp_Size = static_cast<int32_t>(sizeof(StabilizerParams));
    record_.sp_FirstFrame = firstFrame_;
    record_.sp_LastFrame = lastFrame_;
    record_.sp_Width = facts.smf_Width;
    record_.sp_Height = facts.smf_Height;
    record_.sp_FrameRate = static_cast<float>(frameRate_);
    record_.sp_AreaLeft = left;
    record_.sp_AreaTop = top;
    record_.sp_AreaRight = right;
    record_.sp_AreaBottom = bottom;
    // Clipping may take up to half the frame from each side, for example 960 pixels left and right
    // at a width of 1920.
    record_.sp_MaxClipLeft = record_.sp_MaxClipRight = facts.smf_Width / 2;
    record_.sp_MaxClipTop = record_.sp_MaxClipBottom = facts.smf_Height / 2;
    record_.sp_Radius = 20;
    record_.sp_TimeSpanX = record_.sp_TimeSpanY = 800;
    record_.sp_FrameCallback = &CStickyObjects::TrackingCallback;
    record_.sp_FrameNotify = &CStickyObjects::FrameNotify;
    record_.sp_ModeWord = 2;
    record_.sp_Option = 1;
    record_.sp_Factor1 = 0.1f;
    record_.sp_Factor2 = 2.0f;
    record_.sp_Factor3 = 1.0f;
    library_.Init(record_);

    // Pixel shapes: width / height of one pixel of the reference and of the arrangement.
    const double referencePixel = facts.smf_DisplayAspect > 0.0f && facts.smf_Width > 0
                                      ? facts.smf_DisplayAspect * facts.smf_Height / facts.smf_Width
                                      : 0.0;
    const double arrangementAspect = GetAspectRatio(arrangement);
    const double arrangementPixel = arrangementAspect > 0.0 && arrangement->pi_Res[0] > 0
                                        ? arrangementAspect * arrangement->pi_Res[1] / arrangement->pi_Res[0]
                                        : 0.0;
    // Without a known pixel shape on both sides the factor is 1, and scaling changes nothing. A
    // reference pixel of 1.0667 against an arrangement pixel of 1.4222 gives 0.75 and scales the
    // left edge: 200 becomes 150.
    aspectFactor_ = referencePixel > 0.0 && arrangementPixel > 0.0 ? referencePixel / arrangementPixel : 1.0;
    scaleLeft_ = referencePixel < arrangementPixel;

    // Each overlay keeps its distance from the section's corner.
    offsetX_.clear();
    offsetY_.clear();
    for (PlayListEntry* overlay : overlays_) {
        // Old position and size curves go before the rectangle is measured, so that the offset
        // isn't taken from a place an earlier run had keyed.
        for (int32_t id : {kX, kY, kWidth, kHeight}) {
            if (ObjectCurve* curve = ORFXFindCurve(overlay, id)) ORFXDeleteCurve(overlay, curve);
        }
        const DoubleRect rect = GetResizePosDoubleRectForProject(overlay, FindTrackOfObject(overlay), arrangement,
                                                                 commonStart_, nullptr, 0, 0);
        // The offset is the overlay's place minus the scaled corner. An overlay at 300 with the
        // section at 200 and factor 1 keeps 100, so a section tracked to 250 puts it at 350.
        // WriteKeys must scale in the same way, or the overlay would jump at its first key.
        offsetX_.push_back(rect.left - (scaleLeft_ ? left * aspectFactor_ : left));
        offsetY_.push_back(rect.top - (scaleLeft_ ? top : top * aspectFactor_));
    }
    // A fresh host record also clears the cancel flag of an earlier run.
    block_.host = StabilizerHost{};
    block_.host.sh_Arrangement = arrangement;
    block_.host.sh_Object = reference_;
    block_.host.sh_Media = facts;
    OpenStatusProgress(firstFrame_, lastFrame_, kCaptionTracking, 0, 0, kProgressRemainingTime);
    // OnFrame is entered while this call runs, so the record, offsets, host block and progress
    // display must be ready beforehand.
    library_.Calculate(&block_.host);
    CloseStatusProgress();
    RecordFeatureUse("MagnetischeObjekte", "MODULES");
    Finish(arrangement);
}

// Shared ending for success, cancellation and failed preparation. The media is restored before it
// is released, and the overlays' size curves are switched off before the list naming those
// overlays is cleared. A null arrangement skips only the preview frame.
void CStickyObjects::Finish(ProjektInfo* arrangement) {
    if (media_ != nullptr) media_->Restore();
    if (library_.IsLoaded()) {
        library_.Free();
        library_.Unload();
    }
    host_.SetPreviewTrackingMode(kMonitorNormal);
    for (PlayListEntry* overlay : overlays_) {
        ORFXSetActive(overlay, kWidth, false);
        ORFXSetActive(overlay, kHeight, false);
    }
    overlays_.clear();
    offsetX_.clear();
    offsetY_.clear();
    reference_ = nullptr;
    media_.reset();
    if (arrangement != nullptr) host_.ShowArrangementFrame(arrangement, commonStart_);
    host_.EnableEffectPages(true);
}

// Leads from the library's plain function pointer back to the object. The cast holds only while
// host stays the first member of HostBlock; the two movement values are not used, as the keys come
// from the tracked rectangle.
int32_t CStickyObjects::TrackingCallback(int32_t frame, uint8_t* buffer, StabilizerHost* host, double, double,
                                         int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (host == nullptr) return 0;
    // The host record is the first member of its block.
    return reinterpret_cast<HostBlock*>(host)->owner->OnFrame(frame, buffer, left, top, right, bottom);
}

// Progress is already advanced in OnFrame, so nothing is left to do here, but the library still
// gets a function it can call.
void CStickyObjects::FrameNotify(int32_t) {}

int32_t CStickyObjects::OnFrame(int32_t frame, uint8_t* buffer, int32_t left, int32_t top, int32_t right,
                                int32_t bottom) {
    // The cancel flag stays set once Escape is seen, so later callbacks of the same run refuse
    // too. Returning 0 tells the library to stop.
    if (host_.IsEscapeDown()) block_.host.sh_Cancel = 1;
    if (block_.host.sh_Cancel != 0 || media_ == nullptr || reference_ == nullptr) return 0;
    // Frame numbers become milliseconds for the reader: frame 10 at 25 frames per second is 400.
    IQZVideoFrame* picture = media_->ReadFrame(TruncateStickyToInt(1000.0 / frameRate_ * frame));
    if (picture == nullptr) return 0;
    BitmapInfoHeader* header = picture->GetBitmapInfoHeader();
    const bool copied = header != nullptr && CopyFrameForStabiliser(*header, picture->GetBits(), picture->GetRowLength(),
                                                                    record_.sp_Width, record_.sp_Height, buffer);
    // The frame is released whether or not the copy worked, which is why the result is kept before
    // it is tested.
    picture->Release();
    if (!copied) return 0;
    // The rectangle passed with a frame is applied to the frame before it, so the first callback
    // writes no key.
    if (frame > firstFrame_) {
        const double rate = media_->SampleRate();
        // Turns the media frame into an arrangement position. At 48000 samples and 25 frames per
        // second, frame 11 with an original start of 4800 and an object start of 96000 gives 19200
        // - 4800 + 96000 = 110400.
        double p = rate * (frame - 1) / frameRate_ - reference_->ple_OrigStartSample + reference_->ple_StartZeit;
        double length = rate / frameRate_;
        // A stretched reference: positions scale with it (never by a zero length).
        if (reference_->ple_EndSample != reference_->ple_OrigEndSample && reference_->ple_OrigEndSample > 0) {
            const double ratio = static_cast<double>(reference_->ple_EndSample) / reference_->ple_OrigEndSample;
            p *= ratio;
            length *= ratio;
        }
        WriteKeys(TruncateStickyToInt(p), left, top);
        // No later callback brings a rectangle for the last frame, so the same place is keyed
        // again one frame length on, at 112320 in the example above.
        if (frame == lastFrame_) WriteKeys(TruncateStickyToInt(p + length), left, top);
        ShowReferenceFrame(frame - 1, true, left, top, right, bottom);
    }
    // The progress lets pending paint messages through; nothing else is dispatched.
    SetStatusProgress(frame, true);
    return 1;
}

void CStickyObjects::ShowReferenceFrame(int32_t frame, bool outline, int32_t left, int32_t top, int32_t right,
                                        int32_t bottom) {
    IQZVideoFrame* picture = media_->ReadFrame(TruncateStickyToInt(frame * 1000.0 / frameRate_));
    if (picture == nullptr) return;
    const BitmapInfoHeader* header = picture->GetBitmapInfoHeader();
    const uint8_t* bits = picture->GetBits();
    const int32_t rowLength = picture->GetRowLength();
    if (header != nullptr && bits != nullptr && header->biBitCount == 24 && header->biWidth > 0 &&
        header->biHeight != 0 && rowLength >= static_cast<int64_t>(header->biWidth) * 3) {
        const int32_t height = header->biHeight > 0 ? header->biHeight : -header->biHeight;
        const size_t bytes = static_cast<size_t>(rowLength) * static_cast<size_t>(height);
        // The frame must really hold all its rows before they are copied, or the copy would read
        // past its end.
        if (picture->GetSize() >= static_cast<int64_t>(bytes)) {
            // Drawn into a copy: the reader's frame may be shared with its cache.
            outlined_.assign(bits, bits + bytes);
            // The marking stage shows its frame before TrackStickySection has filled record_, so
            // it leaves before the size limits below.
            if (!outline) {
                host_.ShowReferenceFrame(arrangement_, *header, outlined_.data(), rowLength);
                picture->Release();
                return;
            }
            // The edges are limited to the media size the reference caches.
            const int32_t mediaWidth = reference_->ple_SourceWidth > 0 ? reference_->ple_SourceWidth : record_.sp_Width;
            const int32_t mediaHeight =
                reference_->ple_SourceHeight > 0 ? reference_->ple_SourceHeight : record_.sp_Height;
            if (mediaWidth > 0) right = std::min(right, mediaWidth);
            if (mediaHeight > 0) bottom = std::min(bottom, mediaHeight);
            // A positive header height means a bottom-up picture, a negative one top-down.
            DrawSectionOutline(outlined_.data(), header->biWidth, height, rowLength, header->biHeight > 0, left, top,
                               right, bottom);
            host_.ShowReferenceFrame(arrangement_, *header, outlined_.data(), rowLength);
        }
    }
    picture->Release();
}

void CStickyObjects::WriteKeys(int32_t position, int32_t left, int32_t top) {
    const FrameSize frame = FrameOf(arrangement_);
    const double aspect = GetAspectRatio(arrangement_);
    // The offset lists run parallel to overlays_: entry i of each belongs to overlay i, so the
    // three must be filled and cleared together.
    for (size_t i = 0; i < overlays_.size(); ++i) {
        PlayListEntry* overlay = overlays_[i];
        SampleInfo* track = FindTrackOfObject(overlay);
        const double x = scaleLeft_ ? left * aspectFactor_ : left;
        const double y = scaleLeft_ ? top : top * aspectFactor_;
        SetCurveLeftAt(overlay, track, position, frame, aspect, x + offsetX_[i]);
        SetCurveTopAt(overlay, track, position, frame, aspect, y + offsetY_[i]);
    }
}

}  // namespace vidcraft::video::stabiliser
