#pragma once
// The model's questions about an object's frame answered by the object
// geometry, and about a title's record by the title code (installed at
// start-up). Flushing an object's cached pictures goes to its picture cache.
// A title's text area is not known before titles are rendered into it, so the
// title layout is "not known".

#include "model/projects/object_picture_services.h"

class GeometryObjectPictureServices : public IObjectPictureServices {
public:
    bool GetProjectFrameSize(ProjektInfo* vip, int32_t* width, int32_t* height) override;
    bool GetObjectFrame(PlayListEntry* ple, ProjektInfo* vip, ObjectFrame* frame) override;
    // The stages of the level go from the object's picture cache; false for
    // an object without one.
    bool FlushObjectPictureCache(PlayListEntry* ple, int32_t level) override;
    // On the object's title record, or on the title chunks a file read kept
    // with it (rewritten in place).
    bool ResetTitleCentre(PlayListEntry* ple) override;
    bool ScaleOldTitleFonts(PlayListEntry* ple) override;
};

GeometryObjectPictureServices& GeometryObjectPictures();
