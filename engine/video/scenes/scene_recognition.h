#pragma once
// Scene detection over a video object's media range: each frame's colour
// histograms are compared with the frame before, and every change becomes a
// scene marker in the media project that keeps the numbers it was found with.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/video/scenes/image_info.h"
#include "engine/video/frames/video_frame.h"

struct PlayListEntry;
struct ProjektInfo;
struct StreamInfo;

// Where the scan gets its frames and stream facts. The default reads the
// media project's video reader (GetProjektVideoFrameRGB24, its StreamInfo).
class ISceneFrameSource {
public:
    virtual ~ISceneFrameSource() = default;
    // The frame as RGB24 at the time in milliseconds; reader flags 0 for the
    // first frame of a scan, 1 for the later ones.
    virtual HRESULT GetFrameRGB24(ProjektInfo* media, int64_t timeMs, uint32_t flags, IQZVideoFrame** frame);
    virtual bool GetStreamInfo(ProjektInfo* media, StreamInfo* info);
    virtual bool HasReader(ProjektInfo* media);
};
ISceneFrameSource& SceneFrameSource();
void SetSceneFrameSource(ISceneFrameSource* source);  // null: the default

// What the scan reports to the scene recognition dialog while it exists, and
// where it learns that the user stopped it. Without a dialog a scan runs to
// its end.
class ISceneScanObserver {
public:
    virtual ~ISceneScanObserver() = default;
    virtual void ScanStarted() {}
    virtual bool InCorrection() { return false; }
    virtual void Progress(int32_t /*percent*/) {}
    // A scene change passing the sensitivity was found at the media position.
    virtual void SceneFound(int32_t /*position*/) {}
    // Escape or the Start button since the scan began.
    virtual bool CancelRequested() { return false; }
};
void SetSceneScanObserver(ISceneScanObserver* observer);  // the open dialog, or null
ISceneScanObserver* SceneScanObserver();

class CSceneRecognition {
public:
    virtual ~CSceneRecognition() = default;
    // The object and its media's frame rate (25 when the reader gives none or 0).
    void SetObject(PlayListEntry* ple);
    // Histogram detection over the media samples start..end inclusive. With a
    // monitor bitmap each frame's header and pixels are copied into it.
    void Scan(int32_t start, int32_t end, BitmapInfoHeader* monitor, bool showProgress);
    // Scans again around every marker of the media, replacing them.
    void Correct();

    PlayListEntry* object = nullptr;
    CImageInfo current;
    CImageInfo previous;
    float samplesPerFrame = 1764.0f;
    double frameRate = 25.0;
};

// The recording date and time of a DV frame from its auxiliary packs (0x62
// date, 0x63 time; BCD; a two-digit year below 25 is 20xx), as seconds since
// 1970; false when the frame carries neither pack.
bool ParseDVRecordingDateTime(const uint8_t* frame, size_t length, int64_t* seconds);

// The raw DV frames of a video file with their recording time (frame-data
// interface of a DV-capable reader). The default has none: the DV method is
// not available and makes no marker.
class ISceneDVSource {
public:
    virtual ~ISceneDVSource() = default;
    // Opens the media's file; false when it cannot be read as DV.
    virtual bool Open(ProjektInfo* /*media*/) { return false; }
    virtual int64_t LengthMs() { return 0; }
    // The raw frame data at the time; false when it cannot be read.
    virtual bool ReadFrame(int64_t /*timeMs*/, std::vector<uint8_t>& /*data*/) { return false; }
};

// Scene markers where the camcorder's recording time jumps: looks at every
// 25th frame and goes frame by frame only around a jump of more than two
// seconds (or back). True when at least one marker was made.
bool DetectScenesByDVTimecode(PlayListEntry* ple, ISceneDVSource& source);
