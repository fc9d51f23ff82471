#pragma once
// What sample infos ask of the subsystems above the model: the media import
// (external readers), the project files (overview data), the arranger
// (cached track drawings, its separate block) and the video effect host. The
// application installs its implementation at start-up; until then, and in
// tests, the defaults below answer: no overview data is built (0), and
// there is nothing to release.

#include <cstdint>

struct SampleInfo;

class ISampleInfoServices {
public:
    virtual ~ISampleInfoServices() = default;

    // Releases the external audio reader held by the sample's file extension.
    virtual void CloseSampleReader(SampleInfo* /*si*/) {}
    // Recomputes the overview data of a range into the sample's overview
    // samples; 1 when done. Without the project files' overview builder
    // nothing is computed: 0.
    virtual int BuildSubSampleData(SampleInfo* /*si*/, int64_t /*first*/, int64_t /*count*/, bool /*progress*/) {
        return 0;
    }
    // Recomputes the overview data from the old end to the new end; 1 when
    // done, 0 without the builder.
    virtual int UpdateSubSampleDataFrom(SampleInfo* /*si*/, int64_t /*oldSize*/) { return 0; }
    // The track's device context and three cached bitmaps.
    virtual void DeleteTrackDrawings(SampleInfo* /*si*/) {}
    // The track's video plug-in instance.
    virtual void FreeTrackVideoPlugin(SampleInfo* /*si*/) {}
    // The arranger's separately allocated block of the track (si_ExtraBlock).
    virtual void FreeTrackExtraBlock(SampleInfo* /*si*/) {}
};

// The installed host, or the process-wide default.
ISampleInfoServices& SampleInfoServices();
// Installs a host (null restores the default). The caller keeps ownership.
void SetSampleInfoServices(ISampleInfoServices* host);
