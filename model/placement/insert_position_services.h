#pragma once
// What the choice of insert places asks of the subsystems around the model:
// the arranger's mouse mode, snapping and views, the storyboard insertion of
// the titles part, the music features' track data and multi-track
// descriptions, the media reader's loop query and the program's folders.
// The owners install their implementation at start-up; until then, and in
// tests, the defaults answer as a program without windows would: nothing
// snaps, no view exists, no storyboard takes material, no track carries
// music data.

#include <cstdint>
#include <string>

struct ProjektInfo;
struct SampleInfo;
union SampleViewRecord;
struct PlayListEntry;

// A rectangle in view pixels.
struct ViewPixelRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// Anchors of ScrollViewToPosition.
inline constexpr int kViewAnchorLeft = 0;
inline constexpr int kViewAnchorRight = 1;

class IInsertPositionServices {
public:
    virtual ~IInsertPositionServices() = default;

    // The arranger's mouse mode command (482: storyboard insertion) is the current mode.
    virtual bool IsMouseModeCommandChecked(int /*command*/) { return false; }
    // The storyboard insertion of the titles part takes the import project's
    // material at the position; true when it did.
    virtual bool TryStoryboardInsert(ProjektInfo* /*pi*/, int32_t /*position*/, int32_t /*track*/,
                                     ProjektInfo* /*import*/, int /*mode*/) {
        return false;
    }

    // Music features: the first track of the project carrying music data of
    // the bits, and the stream projects registered for a multi-track
    // description file.
    virtual SampleInfo* FindTrackWithMusicData(ProjektInfo* /*pi*/, uint32_t /*bits*/) { return nullptr; }
    virtual int32_t CountDescriptionStreams(const char* /*sourceFileName*/) { return 0; }
    // The end of a track's content. The default is the latest object end (0 when empty).
    virtual int32_t GetTrackContentEndByIndex(ProjektInfo* pi, int32_t track);

    // The media reader of the import project answers the loop query (request
    // 1280 of {86E7BE7F-48F8-4016-92DC-C2A0D0179E5D}) with a value.
    virtual bool MediaReaderAnswersLoopQuery(ProjektInfo* /*import*/) { return false; }

    // Snapping in a view by the arranger's rules that the flags allow (0x40
    // adds video frame boundaries); rounding 0 down, 1 up, else nearest.
    virtual int32_t SnapPositionInView(ProjektInfo* /*pi*/, SampleViewRecord* /*view*/, int32_t position,
                                       double /*rounding*/, uint32_t /*flags*/) {
        return position;
    }

    // Views.
    virtual bool GetObjectViewRect(ProjektInfo* /*pi*/, SampleViewRecord* /*view*/, SampleInfo* /*track*/,
                                   PlayListEntry* /*ple*/, ViewPixelRect* /*rect*/, int /*depth*/) {
        return false;
    }
    // The width of the view in pixels (0 when it is not shown).
    virtual int32_t GetViewWidthPixels(ProjektInfo* /*pi*/, SampleViewRecord* /*view*/) { return 0; }
    virtual void ScrollViewToPosition(ProjektInfo* /*pi*/, SampleViewRecord* /*view*/, int32_t /*position*/,
                                      int /*anchor*/) {}
    virtual void ZoomViewToProject(ProjektInfo* /*pi*/, bool /*redraw*/) {}
    virtual void SetViewRangeAround(ProjektInfo* /*pi*/, SampleViewRecord* /*view*/, int32_t /*length*/,
                                    int32_t /*position*/, bool /*redraw*/) {}
    // Redraws every window of the project and its information display.
    virtual void RefreshProjectViews(ProjektInfo* /*pi*/) {}

    // Folders of the program (each ends with '/'; empty: none): where
    // captured audio and video files go, and the video effect folder.
    virtual std::string CaptureFolder();
    virtual std::string VideoEffectFolder() { return std::string(); }
};

// The installed services, or the process-wide defaults.
IInsertPositionServices& InsertPositionServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetInsertPositionServices(IInsertPositionServices* services);
