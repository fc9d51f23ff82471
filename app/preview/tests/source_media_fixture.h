#pragma once
// The ground of the tests over real media in the source preview: the media
// readers' fixture with the program's movie format services (frame rates
// from the readers) and an empty preview file model; the source preview is
// ended afterwards. Movie(...) makes a one-second test video with ffmpeg.

#include <cstdlib>
#include <string>

#include "app/preview/preview_state.h"
#include "app/preview/project_video_format.h"
#include "app/preview/source_preview.h"
#include "engine/video/projects/tests/media_reader_test_support.h"

namespace preview_test {

class SourceMediaFixture : public media_reader_test::MediaReaderFixture {
protected:
    void SetUp() override {
        MediaReaderFixture::SetUp();
        SetMovieFormatServices(&PreviewMovieFormat());
        ResetPreviewFileModel();
    }
    void TearDown() override {
        EndSourcePreview();
        ResetPreviewFileModel();
        SetMovieFormatServices(nullptr);
        MediaReaderFixture::TearDown();
    }
    // A second of test video of the size and rate ("160x120", "25"); the
    // path, or "" when ffmpeg could not make it.
    std::string Movie(const std::string& name, const char* size, const char* rate) {
        const std::string path = TempPath(name);
        const std::string make = std::string("ffmpeg -v error -nostdin -y -f lavfi -i testsrc=s=") +
                                 size + ":r=" + rate + ":d=1 -pix_fmt yuv420p -c:v mpeg4 -q:v 8 '" +
                                 path + "'";
        return std::system(make.c_str()) == 0 ? path : std::string();
    }
};

}  // namespace preview_test
