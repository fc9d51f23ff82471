/*
 * Open takes over play unit 0 and the project's range and mode, Next fills the unit's single
 * buffer on request, and Close hands everything back. Unit 0 is also the one MixRangeIntoBuffers
 * uses, so the two must not run at the same time.
 */
#include "engine/audio/play/mixdown_pull.h"

#include "core/log/logger.h"
#include "engine/audio/play/play_unit.h"
#include "model/arrangement/project_info.h"

bool PullMixdown::Open(ProjektInfo* pi, int64_t start, int64_t end, int32_t maxFrames, int32_t channels) {
    // Gives back an earlier project before the saved values are overwritten; it happens even if
    // the new arguments are then refused.
    Close();
    if (pi == nullptr || start < 0 || end <= start || maxFrames <= 0) return false;
    // The arrangement mixer fills stereo; a six-channel mix is not there yet.
    if (channels != 2) {
        TraceLine("PullMixdown::Open: %d channels are not available, the mixdown is stereo\n", channels);
        return false;
    }
    StopPlaybackNow(0);
    CloseAllWaveOut();
    pi_ = pi;
    savedMode_ = GetProjectPlayMode(pi);
    savedLeft_ = pi->pi_RangeInfo.ri_Left;
    savedRight_ = pi->pi_RangeInfo.ri_Right;
    pi->pi_RangeInfo.ri_Left = static_cast<int32_t>(start);
    pi->pi_RangeInfo.ri_Right = static_cast<int32_t>(end);
    SetProjectPlayMode(pi, PLAY_MODE_ONCE);
    PlayUnit* pu = &PlayUnits()[0];
    bool ok = PreparePlayUnit(pu, pi, -1, nullptr);
    if (ok) {
        pu->pu_Channels = channels;
        pu->pu_BufferCount = 1;
        // Allocated for the largest request; Next later lowers the fill size without allocating
        // again.
        pu->pu_FillSamples = pu->pu_BufferSamples = maxFrames;
        pu->pu_BufferBytes = maxFrames * pu->BlockAlign();
        pu->pu_TrackMix.assign(static_cast<size_t>(maxFrames) * static_cast<size_t>(channels), 0);
        ok = AllocPlayBuffers(pu);
        pu->pu_Position = start;
        pu->pu_MixIndex = 100;
        pu->pu_EndStage = 0;
    }
    if (!ok) {
        TraceLine("PullMixdown::Open: the play unit cannot be prepared for the mixdown\n");
        // Undone by hand because pu_ is not set yet, and Close would therefore skip closing the
        // unit.
        CloseWaveOut(pu);
        SetProjectPlayMode(pi, savedMode_);
        pi->pi_RangeInfo.ri_Left = savedLeft_;
        pi->pi_RangeInfo.ri_Right = savedRight_;
        pi_ = nullptr;
        return false;
    }
    pu_ = pu;
    position_ = start;
    maxFrames_ = maxFrames;
    channels_ = channels;
    return true;
}

const int16_t* PullMixdown::Next(int32_t frames) {
    // A request above maxFrames_ would not fit the buffer allocated in Open. The range's end is
    // not checked here, so the caller counts its frames.
    if (pu_ == nullptr || frames <= 0 || frames > maxFrames_) return nullptr;
    pu_->pu_FillSamples = frames;
    pu_->pu_BufferBytes = frames * pu_->BlockAlign();
    if (!FillPlayBuffer(pu_, 0)) {
        TraceLine("PullMixdown::Next: the fill at %lld failed\n", static_cast<long long>(position_));
        return nullptr;
    }
    // Moves only after a successful fill: from 48000, a request for 1920 frames leads to 49920.
    position_ += frames;
    return reinterpret_cast<const int16_t*>(pu_->pu_Buffer[0].data());
}

void PullMixdown::Close() {
    // Makes repeated calls harmless, including the destructor's after an explicit Close.
    if (pi_ == nullptr) return;
    if (pu_ != nullptr) CloseWaveOut(pu_);
    SetProjectPlayMode(pi_, savedMode_);
    pi_->pi_RangeInfo.ri_Left = savedLeft_;
    pi_->pi_RangeInfo.ri_Right = savedRight_;
    pu_ = nullptr;
    pi_ = nullptr;
}
