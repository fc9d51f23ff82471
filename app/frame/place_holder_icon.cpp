/*
 * Loads the skin's place-holder picture on the first request and lends out the same pointer
 * afterwards.
 */
#include "app/frame/place_holder_icon.h"

#include "core/log/logger.h"
#include "engine/video/bitmaps/cdib.h"
#include "gui/Spindo/skin_readers.h"

PlaceHolderIcon::PlaceHolderIcon() = default;
// Defined here, where CDIB's header is included, because unique_ptr needs the complete type to
// delete the picture.
PlaceHolderIcon::~PlaceHolderIcon() = default;

CDIB* PlaceHolderIcon::Get() {
    if (!looked_) {
        // Set before the load, so a failed attempt counts too and is logged once.
        looked_ = true;
        CDIB* loaded = nullptr;
        if (LoadSkinBitmap("PlaceHolderIcon", &loaded, false, nullptr) != 0 && loaded != nullptr)
            picture_.reset(loaded);
        else
            TraceLevel(5, "PlaceHolderIcon: the skin has no place-holder picture\n");
    }
    return picture_.get();
}
