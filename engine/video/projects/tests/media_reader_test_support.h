#pragma once
// A fixture for tests over real media files: the readers' owner thread and
// the import table set up, and every project, reader and the table released
// afterwards; Open makes a media project of a file through its import module.

#include <cstdlib>
#include <string>

#include "engine/video/import_table/file_import_controller.h"
#include "engine/video/projects/media_file_project.h"
#include "engine/video/readers/reader_pool.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/projects/project_close.h"

namespace media_reader_test {

inline bool HaveFfmpeg() { return std::system("command -v ffmpeg >/dev/null 2>&1") == 0; }

class MediaReaderFixture : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        SetReaderPoolOwnerThread();
        ASSERT_NE(CreateFileImportController(), nullptr);
    }
    void TearDown() override {
        SampleBase* base = GetSampleBase();
        while (auto* pi = ListFirstAs<ProjektInfo>(&base->sb_PLProjektList)) DeleteProjekt(pi);
        while (auto* pi = ListFirstAs<ProjektInfo>(&base->sb_ProjektList)) CloseProjekt(pi);
        ReleaseAllReaders();
        ReleaseFileImportController();
        ProjektFixture::TearDown();
    }
    // The media project of the file, or null with the reason in *error.
    ProjektInfo* Open(const std::string& path, std::string* error = nullptr) {
        GUID readerClass = GUID_NULL;
        if (GetFileImportController()->FindImportModule(path, &readerClass, 0) <= 0) return nullptr;
        return CreateMediaFileProject(path, nullptr, readerClass, -1, false, nullptr, error);
    }
};

}  // namespace media_reader_test
