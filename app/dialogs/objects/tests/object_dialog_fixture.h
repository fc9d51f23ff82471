#pragma once
// Shared by the object dialogs' tests: a movie with objects by material (the
// object query fixture) and the GUI library over the shipped skin, so the
// dialogs open as real windows in the program's own layouts.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gui/controls/gui_library_object.h"
#include "gui/library/library_settings.h"
#include "gui/templates/control_templates.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "platform/desktop/controls.h"

namespace object_dialog_test {

class ObjectDialogFixture : public query_test::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        std::string data = VIDCRAFT_SHIPPED_SKIN_FOLDER;
        data.resize(data.size() - std::string("/Bitmaps/qzgui.4.0").size());
        ::setenv("VIDCRAFT_DATA_DIR", data.c_str(), 1);
        ASSERT_TRUE(InitGuiLibraryObject());
        plat::desktop::RegisterStandardControls();
    }
    void TearDown() override {
        ReleaseAllControlTemplateFiles();
        ShutdownGuiLibraryObject();
        ResetGuiLibrarySettings();
        ::unsetenv("VIDCRAFT_DATA_DIR");
        QueryFixture::TearDown();
    }
};

}  // namespace object_dialog_test
