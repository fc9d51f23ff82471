#pragma once
// Effect chains run in place by the arrangement mixer (objects, tracks and
// the master): each chain is locked around its use and brought into the
// state of in-place play for the mixer's format before its block runs. A
// chain that is not in global play, or one started to pull its input, is
// (re)started in place; one whose format differs from the block's starts
// its local play again. The steady path allocates nothing.

#include <cstdint>

class IAudioEffect;

// Holds an effect's lock from construction; UnlockEffectGuard releases it
// once (the destructor calls it too), so every path gives the lock back.
struct EffectLockGuard {
    explicit EffectLockGuard(IAudioEffect* effect);
    ~EffectLockGuard();
    EffectLockGuard(const EffectLockGuard&) = delete;
    EffectLockGuard& operator=(const EffectLockGuard&) = delete;
    IAudioEffect* effect = nullptr;
    bool held = false;
};
void UnlockEffectGuard(EffectLockGuard* guard);

// What a chain is started with at the mixer.
struct MixerChainFormat {
    int32_t formatCode = 7;      // 7 float stereo (8 bytes a frame), 6 16-bit stereo (4)
    int32_t sampleRate = 48000;  // the rate of the project being mixed
    int32_t maxFrames = 4096;    // the longest block the mixer hands over
    int32_t level = 4;           // owner level: 0 master, 3 track, 4 object
};

// Runs the chain over `frames` frames of `block` in place. 1 when it ran, 0
// when it was left out (null, not a chain, off or bypassed), -1 when it could
// not start (the block is then left as it was). "latency changed" is logged
// for a block that reports -15.
int32_t RunChainAtMixer(IAudioEffect* chain, void* block, int32_t frames, const MixerChainFormat& format);

// True when an effect of the chain that is on still has data to give (its
// effects would still sound on silence).
bool EffectHasTail(IAudioEffect* chain);

// The program-wide effect-tail length in frames: how long an object's
// effects go on after its end while they still have data (default 44100).
int32_t GetEffectTailFrames();
void SetEffectTailFrames(int32_t frames);
