#pragma once
// What filling template placeholders asks of the effect, picture and
// transition code: copying a placeholder's video effect set onto material,
// fitting material's picture geometry to an aspect ratio, dropping an
// object's cached picture data and rebuilding a project's transitions. The
// owners install their implementation at start-up; until then, and in tests,
// the defaults answer as a program without those parts would: no effects are
// copied, no geometry changes and no transitions are rebuilt.

#include <cstdint>

struct PlayListEntry;
struct ProjektInfo;

class ITemplateServices {
public:
    virtual ~ITemplateServices() = default;

    // Adds the placeholder's video effect set to the object. The object keeps
    // its own start and end offsets.
    virtual void AddPlaceholderEffects(const PlayListEntry* /*placeholder*/, PlayListEntry* /*target*/) {}
    // Fits the object's picture geometry to numerator:denominator.
    virtual void FitObjectToAspect(PlayListEntry* /*ple*/, int32_t /*numerator*/, int32_t /*denominator*/) {}
    // Frees the picture items the object's source caches for it.
    virtual void FreeObjectPictureItems(PlayListEntry* /*ple*/) {}
    virtual void RebuildTransitions(ProjektInfo* /*pi*/) {}
};

// The installed services, or the process-wide defaults.
ITemplateServices& TemplateServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetTemplateServices(ITemplateServices* services);
