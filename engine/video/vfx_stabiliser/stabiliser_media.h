#pragma once
// The media the stabiliser measures: an object's video through its media
// project's reader (stream facts, RGB24 frames by millisecond).

#include "engine/video/vfx_stabiliser/stabiliser_driver.h"

namespace vidcraft::video::stabiliser {

class CObjectStabiliserMedia final : public IStabiliserMedia {
public:
    CObjectStabiliserMedia(ProjektInfo* arrangement, PlayListEntry* object)
        : arrangement_(arrangement), object_(object) {}

    bool Reopen(bool interlaced) override;
    void Restore() override;
    bool ReadFacts(StabilizerMediaFacts& facts) override;
    int32_t SampleRate() override;
    IQZVideoFrame* ReadFrame(int64_t milliseconds) override;

private:
    ProjektInfo* Media() const;

    ProjektInfo* arrangement_;
    PlayListEntry* object_;
};

}  // namespace vidcraft::video::stabiliser
