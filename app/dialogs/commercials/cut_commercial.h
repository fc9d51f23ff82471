#pragma once
// Finds advertisement blocks in the video objects of one track, marks each
// with a COMM START / COMM END pair in the media project of its video file,
// and cuts the arrangement at those markers, optionally deleting the blocks
// and closing the gaps.
//
// Two ways to find them: with black bars, the film is letterboxed and the ads
// are not, so one frame every 15 seconds is tested and only the edges of a
// candidate are refined; without, ads are separated by short runs of black
// frames, so every frame is tested and close runs form a block.
//
// Frames come through AnalysisFrameSource(); a run asks its owner after every
// analysed frame or step whether the user stopped it.

#include <cstdint>

#include "engine/video/scenes/image_info.h"
#include "model/markers/commercial_markers.h"

struct MarkerListEntry;
struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

// The window a run belongs to: keeps the program painted while the run
// blocks the thread and says whether the user pressed Stop (or ESC).
class ICommercialRunOwner {
public:
    virtual ~ICommercialRunOwner() = default;
    virtual bool PollStop() = 0;
};

class CCutCommercial {
public:
    CCutCommercial();
    virtual ~CCutCommercial();
    CCutCommercial(const CCutCommercial&) = delete;
    CCutCommercial& operator=(const CCutCommercial&) = delete;

    // False without project. A null track becomes the track of the first
    // selected object, else the first track. The range is the whole movie or
    // START..END.
    bool InitSearch(ProjektInfo* project, SampleInfo* track, bool wholeMovie, bool blackBars, float blackValue);
    void SetOwner(ICommercialRunOwner* owner) { owner_ = owner; }
    // Samples the range at up to 21 points: black-bar mode when at least 3 of
    // 4 analysed frames have bars (also when none could be analysed).
    void DetectBlackBars();
    // The number of blocks marked, 0 for none, -1 when the user stopped it
    // (the markers placed until then stay).
    int Run();
    void CutAtCommercialMarkers(bool deleteBlocks);
    // Cuts the one block of the arrangement's commercial marker.
    bool CutAdBlockAtMarker(MarkerListEntry* arrangementMarker, bool deleteBlocks);
    // Deletes every pair of which a marker maps into the working range; true when one went.
    bool RemoveCommercialMarkersInRange();

    bool BlackBarMode() const { return blackBarMode_ != 0; }
    int32_t RequestedStart() const { return requestedStart_; }
    int32_t RequestedEnd() const { return requestedEnd_; }
    int32_t WorkingEnd() const { return workEnd_; }
    SampleInfo* Track() const { return track_; }

private:
    bool Analysable(PlayListEntry* ple) const;
    PlayListEntry* ObjectAt(int32_t position) const;
    PlayListEntry* FirstObjectFrom(int32_t position) const;
    void BeginSequence();
    // The flags of the frame at the arrangement position, -1 when there is none.
    int TestFrame(PlayListEntry* ple, int32_t position, int what, bool withPrevious);
    int32_t SecondsToSamples(double seconds) const;
    int32_t FrameStep(PlayListEntry* ple) const;
    void CheckAbort();

    void ScanBlackBars();
    void ScanBlackFrames();
    void CandidatesFromMidMarkers();
    void CandidatesFromBlackFrames();
    int FineTuneAndMark();
    int32_t SearchBlockStart(PlayListEntry* ple, int32_t start, int32_t lower, int32_t step);
    int32_t SearchBlockEnd(PlayListEntry* ple, int32_t end, int32_t upper, int32_t step);
    bool IsAdFrame(PlayListEntry* ple, int32_t position);
    bool MarkAdBlock(int32_t start, int32_t end);

    bool CutAdBlock(PlayListEntry* ple, MarkerListEntry* marker, bool deleteBlocks);
    PlayListEntry* SplitObjectForCut(PlayListEntry*& ple, int32_t position, bool forward);
    // The object and the sound that belongs to it split at the position; the
    // right parts form a group of their own. The new right part, or null.
    PlayListEntry* SplitWithSound(PlayListEntry* ple, int32_t position);
    // The object deleted from the track, its sound first.
    void DeleteWithSound(PlayListEntry* ple);
    int32_t Snap(int32_t position) const;

    ICommercialRunOwner* owner_ = nullptr;
    ProjektInfo* project_ = nullptr;
    SampleInfo* track_ = nullptr;
    int32_t requestedStart_ = -1;
    int32_t requestedEnd_ = -1;
    int32_t workStart_ = -1;
    int32_t workEnd_ = -1;
    int blackBarMode_ = 1;
    float blackValue_ = 0.0f;
    int32_t progressValue_ = 0;
    bool abort_ = false;
    SpanEntryList candidates_;
    CImageInfo current_;
    CImageInfo previous_;
};
