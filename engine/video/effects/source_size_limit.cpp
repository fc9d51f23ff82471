// The source-size check of the geometry functions.

#include "engine/video/effects/source_size_limit.h"

#include "core/messages/message_box.h"
#include "core/text/text_format.h"
#include "core/text/text_helpers.h"
#include "engine/video/geometry/object_geometry.h"

bool CheckSourceSizeLimit(PlayListEntry* object) {
    if (object == nullptr) return true;
    const FrameSize size = GetObjectSourceSize(object);
    // Both sides are compared inclusively, so 10920 x 10920 passes while 10921 x 100 fails. One
    // message is shown even when both sides are too large, since the two tests share one branch.
    if (size.width <= kMaxGeometrySourceSize && size.height <= kMaxGeometrySourceSize) return true;
    const std::string text = FormatRuntimeArgs(LoadStringTemp(kSourceTooLargeMessage).c_str(), kMaxGeometrySourceSize);
    ShowMessage(text.c_str());
    return false;
}
