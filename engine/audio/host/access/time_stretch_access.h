#pragma once
// The tempo-related services of the effect chains for DSP plug-ins (host
// directory slot 7): state flags of a project's or an object's first chain,
// an older tempo effect put into its container, and the fill contexts an
// effect's fill function works with, made and freed through the host.

#include <cstdint>

class CAudioHost;
class IAudioEffect;
struct AudioFillContext;
struct PlayListEntry;
struct ProjektInfo;

class ITimeStretchAccess {
public:
    virtual ~ITimeStretchAccess() = default;
    // SetStateFlags on the project's first master chain; 0 without one.
    virtual uint32_t SetMasterChainFlags(ProjektInfo* project, uint32_t flags) = 0;
    // The same on the object's first chain.
    virtual uint32_t SetObjectChainFlags(PlayListEntry* object, uint32_t flags) = 0;
    virtual bool InsertTempoEffect(IAudioEffect* effect, IAudioEffect** chains, int32_t count) = 0;
    // A new, prepared fill context whose host is this access's host; null
    // when it cannot be had. Freed with FreeHostMemory.
    virtual AudioFillContext* CreateFillContext() = 0;
    // Frees its markers and owner copy; the record stays.
    virtual void ClearFillContextOf(AudioFillContext* context) = 0;
    // Deletes the context the pointer holds (cleared first) and clears the pointer.
    virtual void FreeHostMemory(AudioFillContext** context) = 0;
    virtual int32_t Reserved7() = 0;
    virtual int32_t Reserved8() = 0;
};

class CTimeStretchAccess final : public ITimeStretchAccess {
public:
    explicit CTimeStretchAccess(CAudioHost* host) : host_(host) {}
    uint32_t SetMasterChainFlags(ProjektInfo* project, uint32_t flags) override;
    uint32_t SetObjectChainFlags(PlayListEntry* object, uint32_t flags) override;
    bool InsertTempoEffect(IAudioEffect* effect, IAudioEffect** chains, int32_t count) override;
    AudioFillContext* CreateFillContext() override;
    void ClearFillContextOf(AudioFillContext* context) override;
    void FreeHostMemory(AudioFillContext** context) override;
    int32_t Reserved7() override { return -1; }
    int32_t Reserved8() override { return 0; }

private:
    CAudioHost* host_;
};
