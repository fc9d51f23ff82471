/*
 * Passes the record's one pointer, null included, to the session code's setter.
 */
#include "engine/video/jpx/jpx_services.h"

#include "engine/video/jpx/jpx_session.h"

namespace vidcraft::video::jpx {

void InstallJpxServices(const JpxServices& services) { SetJPXCaptionTitles(services.captionTitles); }

}  // namespace vidcraft::video::jpx
