#pragma once
// Where the commercial detection gets its frames and the preview monitor's
// black value pick. The arranger installs its implementation; the default
// reads the media project's own video reader (through the scene scan's
// frame source) and answers the preview pick as not available, since that
// needs the preview window.

#include <cstdint>

struct IQZVideoFrame;
struct ProjektInfo;

class IAnalysisFrameSource {
public:
    virtual ~IAnalysisFrameSource() = default;
    // The frame at the media position (samples at the arrangement's rate) of
    // the media project, with one reference for the caller; null when none.
    virtual IQZVideoFrame* GetAnalysisFrame(ProjektInfo* arrangement, int32_t mediaPosition, ProjektInfo* media);
    // The media project has an open video reader.
    virtual bool HasVideoReader(ProjektInfo* media);
    // The frame rate of the media's video stream; false when it cannot be read.
    virtual bool GetFrameRate(ProjektInfo* media, double* framesPerSecond);
    // Redraws the project's markers (with renewal of the commercial copies).
    virtual void RedrawMarkers(ProjektInfo* project);
    // Redraws the tracks an edit changed.
    virtual void RedrawChangedTracks(ProjektInfo* project);
    // Shows the frame at the START marker in the preview monitor and arms the
    // eyedropper; false when the preview cannot do it.
    virtual bool StartBlackValuePick(ProjektInfo* project);
    // The black value under the monitor point (x, y); false when none was taken.
    virtual bool PickBlackValueAt(int x, int y, float* blackValue);
};

IAnalysisFrameSource& AnalysisFrameSource();
void SetAnalysisFrameSource(IAnalysisFrameSource* source);  // null: the default
