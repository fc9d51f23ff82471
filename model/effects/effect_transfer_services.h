#pragma once
// What the effect transfer asks of the windows and subsystems around the
// model: the video preview, the media explorer's used marks, and the effect
// subsystems' own parts of an object's video effect set (key-frame curves,
// plug-in chain, title and 3D data).
// The owners install their implementation at start-up; until then, and in
// tests, the defaults answer as a program without those parts would: no
// preview is redrawn and a video effect set carries only what the object
// record itself holds.

struct ProjektInfo;
struct PlayListEntry;

class IEffectTransferServices {
public:
    virtual ~IEffectTransferServices() = default;

    // Redraws the video preview after an object changed.
    virtual void RedrawVideoPreview(ProjektInfo* /*pi*/) {}
    // The media explorer marks the files that objects use.
    virtual void RefreshExplorerUsedMarks() {}

    // The effect subsystems' own parts of an object's video effect set, as
    // one record they own: read from an object, copied, freed and applied to
    // another object. Null means "nothing of theirs".
    virtual void* ReadEffectExtras(const PlayListEntry* /*ple*/) { return nullptr; }
    virtual void* CopyEffectExtras(const void* /*extras*/) { return nullptr; }
    virtual void FreeEffectExtras(void* /*extras*/) {}
    virtual void ApplyEffectExtras(const void* /*extras*/, PlayListEntry* /*ple*/) {}
};

// The installed services, or the process-wide defaults.
IEffectTransferServices& EffectTransferServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetEffectTransferServices(IEffectTransferServices* services);
