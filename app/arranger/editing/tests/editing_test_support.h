#pragma once
// Shared by the editing tests: the command families' real movie with the
// arranger's own editing answers installed, so the document's commands act
// on the objects.

#include "app/arranger/editing/arranger_editing_install.h"
#include "app/commands/tests/command_family_test_support.h"

namespace editing_test {

class EditingFixture : public command_family_test::CommandFamilyFixture {
protected:
    void SetUp() override {
        CommandFamilyFixture::SetUp();
        InstallArrangerEditing();
    }
    void TearDown() override {
        UninstallArrangerEditing();
        CommandFamilyFixture::TearDown();
    }
};

}  // namespace editing_test
