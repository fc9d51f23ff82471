#pragma once
// The index of the picture-edit engine library's seams: the caption titles it
// asks of the titles. Until the titles install an answer the record stays empty
// and a picture's side file builds no caption; tests install a fake through it.

namespace vidcraft::video::jpx {

class IJPXCaptionTitles;

// One member per seam of the library; null leaves the default.
struct JpxServices {
    IJPXCaptionTitles* captionTitles = nullptr;  // engine/video/jpx/jpx_session.h
};

// Installs every seam of the library at once: the given answers, and the
// defaults for the null members. Installing an empty record resets them.
void InstallJpxServices(const JpxServices& services);

}  // namespace vidcraft::video::jpx
