// The skin's committed pictures must be those their description draws: a
// changed description without pictures drawn again fails here.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gui/skin/skin_artwork.h"
#include "platform/image/picture_file.h"

namespace vidcraft::skin::testing {

inline std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Draws `description` (in `folder`, which ends with "/") and compares each
// picture, saved as a .bmp, with the committed file of its name.
inline void ExpectCommittedArtwork(const std::string& folder, const std::string& description,
                                   size_t pictures) {
    std::vector<ArtworkBitmap> drawn;
    std::string error;
    ASSERT_TRUE(DrawSkinArtwork(ReadWholeFile(folder + description), drawn, &error)) << error;
    ASSERT_EQ(drawn.size(), pictures);
    const std::string out =
        std::filesystem::temp_directory_path() / ("vidcraft-artwork-" + std::to_string(getpid()));
    std::filesystem::create_directories(out);
    for (const auto& bitmap : drawn) {
        const std::string path = out + "/" + bitmap.fileName;
        ASSERT_EQ(image::SaveBmpFile(path, bitmap.picture), image::Status::Ok);
        EXPECT_EQ(ReadWholeFile(path), ReadWholeFile(folder + bitmap.fileName))
            << bitmap.fileName << " differs: draw it again";
    }
    std::filesystem::remove_all(out);
}

}  // namespace vidcraft::skin::testing
