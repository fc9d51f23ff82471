#pragma once
// The model's questions about an object's frame answered by the object
// geometry, and about a title's record by the title code (installed at
// start-up). The picture cache is not part of the engine yet: flushing is
// still answered "not done" by the model's default; nor is a title's text
// area known before titles are rendered into it, so the title layout is
// "not known" too.

#include "model/projects/object_picture_services.h"

class GeometryObjectPictureServices : public IObjectPictureServices {
public:
    bool GetProjectFrameSize(ProjektInfo* vip, int32_t* width, int32_t* height) override;
    bool GetObjectFrame(PlayListEntry* ple, ProjektInfo* vip, ObjectFrame* frame) override;
    // On the object's title record, or on the title chunks a file read kept
    // with it (rewritten in place).
    bool ResetTitleCentre(PlayListEntry* ple) override;
    bool ScaleOldTitleFonts(PlayListEntry* ple) override;
};

GeometryObjectPictureServices& GeometryObjectPictures();
