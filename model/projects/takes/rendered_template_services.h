#pragma once
// What a group preset beside rendered media asks of the video cleaning and
// style wizard: such a ".cfx" (in the rendered-media folder, with its
// ".qzv" beside it) is not placed around its target; its objects carry
// their curves to the arrangement instead. The owner installs the services
// at start-up; without them that work is not available.

#include <string>
#include <vector>

struct PlayListEntry;
struct ProjektInfo;

class IRenderedTemplateServices {
public:
    virtual ~IRenderedTemplateServices() = default;
    // Whether PlaceRenderedTemplateObjects can do its work (asked before
    // anything is read, so that a refusal changes nothing).
    virtual bool CanPlaceRenderedTemplateObjects() { return false; }
    // Moves the objects read from the file to start at the end of the
    // arrangement's content and carries the curve switches, the selected
    // curve and the curves of its picture objects to the object after the
    // target on its track (or to the target itself when bit 0x80000000 of
    // its third flag word is set). The objects are removed again afterwards
    // by the caller. False when not done.
    virtual bool PlaceRenderedTemplateObjects(ProjektInfo* /*vip*/, PlayListEntry* /*target*/,
                                              const std::vector<PlayListEntry*>& /*objects*/) {
        return false;
    }
};

// The installed services, or the defaults (nothing available).
IRenderedTemplateServices& RenderedTemplateServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetRenderedTemplateServices(IRenderedTemplateServices* services);

// A group preset made for rendered media: a ".cfx" inside the rendered-media
// folder with the ".qzv" of the same title beside it.
bool IsRenderedMediaEffectFile(const std::string& path);
