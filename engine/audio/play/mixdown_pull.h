#pragma once
// The mixdown in pull form: a range of a project played through play unit 0
// without a device, one buffer of any size at a time, each on request. The
// export asks for exactly one video frame's samples per call; nothing is
// mixed ahead and no second thread is involved. While open, the project's
// play mode and marked range belong to the mixdown; Close (or the end of the
// object) gives them back.

#include <cstdint>

struct ProjektInfo;
struct PlayUnit;

class PullMixdown {
public:
    PullMixdown() = default;
    ~PullMixdown() { Close(); }
    PullMixdown(const PullMixdown&) = delete;
    PullMixdown& operator=(const PullMixdown&) = delete;

    // Prepares the unit for [start, end) of the project, buffers of at most
    // `maxFrames` sample frames of `channels` (2 or 6) 16-bit samples. False
    // (nothing held) for a null project, an empty range, a bad size or when
    // the play unit cannot be prepared.
    bool Open(ProjektInfo* pi, int64_t start, int64_t end, int32_t maxFrames, int32_t channels = 2);
    // Mixes the next `frames` (1 .. maxFrames) sample frames; the samples stay
    // valid until the next call. Null when not open or the fill failed.
    const int16_t* Next(int32_t frames);
    // The project position of the next sample frame to mix.
    int64_t Position() const { return position_; }
    int32_t Channels() const { return channels_; }
    bool IsOpen() const { return pu_ != nullptr; }
    // Closes the unit's output and restores the project's play state.
    void Close();

private:
    ProjektInfo* pi_ = nullptr;
    PlayUnit* pu_ = nullptr;
    int64_t position_ = 0;
    int32_t maxFrames_ = 0;
    int32_t channels_ = 2;
    uint32_t savedMode_ = 0;
    int32_t savedLeft_ = 0;
    int32_t savedRight_ = 0;
};
