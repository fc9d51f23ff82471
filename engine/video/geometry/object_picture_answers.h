#pragma once
// The model's questions about an object's frame answered by the object
// geometry (installed at start-up). The picture cache is not part of the
// engine yet: flushing is still answered "not done" by the model's default.

#include "model/projects/object_picture_services.h"

class GeometryObjectPictureServices : public IObjectPictureServices {
public:
    bool GetProjectFrameSize(ProjektInfo* vip, int32_t* width, int32_t* height) override;
    bool GetObjectFrame(PlayListEntry* ple, ProjektInfo* vip, ObjectFrame* frame) override;
};

GeometryObjectPictureServices& GeometryObjectPictures();
