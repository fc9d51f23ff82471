#pragma once
// The program's dialogs opened in the skin the build leaves beside the
// program: the data folder above the skin folder the test was built with, and
// the GUI library object over it; closing puts the library back.

#include <cstdlib>
#include <string>

#include "gui/controls/gui_library_object.h"
#include "gui/library/library_settings.h"
#include "gui/templates/control_templates.h"

namespace shipped_skin_test {

// `skinFolder` is "<data>/Bitmaps/qzgui.4.0"; false when the library cannot start.
inline bool OpenShippedSkin(const std::string& skinFolder) {
    std::string data = skinFolder;
    data.resize(data.size() - std::string("/Bitmaps/qzgui.4.0").size());
    ::setenv("VIDCRAFT_DATA_DIR", data.c_str(), 1);
    return InitGuiLibraryObject();
}

inline void CloseShippedSkin() {
    ReleaseAllControlTemplateFiles();
    ShutdownGuiLibraryObject();
    ResetGuiLibrarySettings();
    ::unsetenv("VIDCRAFT_DATA_DIR");
}

}  // namespace shipped_skin_test
