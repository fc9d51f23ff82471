// The object's frame for the model, from the object geometry.

#include "engine/video/geometry/object_picture_answers.h"

#include "engine/video/geometry/object_geometry.h"
#include "engine/video/media/media_properties.h"

bool GeometryObjectPictureServices::GetProjectFrameSize(ProjektInfo* vip, int32_t* width, int32_t* height) {
    const FrameSize size = GetResolution(vip);
    if (size.width <= 0 || size.height <= 0) return false;
    *width = size.width;
    *height = size.height;
    return true;
}

bool GeometryObjectPictureServices::GetObjectFrame(PlayListEntry* ple, ProjektInfo* vip, ObjectFrame* frame) {
    const FrameSize size = GetResolution(vip);
    if (ple == nullptr || size.width <= 0 || size.height <= 0) return false;
    const DibRect base = GetObjectBaseRect(ple, vip, size, 0);
    const double pixelAspect = GetPixelAspect(size, GetAspectRatio(vip));
    const DibRect r = FitObjectIntoRect(ple, GetObjectAspectForMode(ple, 0, 0), base, pixelAspect);
    if (r.right <= r.left || r.bottom <= r.top || base.right <= base.left || base.bottom <= base.top) return false;
    *frame = {static_cast<double>(base.left),           static_cast<double>(base.top),
              static_cast<double>(base.right - base.left), static_cast<double>(base.bottom - base.top),
              static_cast<double>(r.right - r.left),      static_cast<double>(r.bottom - r.top),
              pixelAspect};
    return true;
}

GeometryObjectPictureServices& GeometryObjectPictures() {
    static GeometryObjectPictureServices services;
    return services;
}
