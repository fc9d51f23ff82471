/*
 * Fills a program data folder with the main screen's skin from an artwork description, a skin file
 * and an install file. WriteMainScreenSkin runs its steps in a fixed order and stops at the first
 * failure, so files written before that point stay on disk. The artwork is drawn completely in
 * memory first, so a malformed description leaves the folder untouched. The options skip single
 * files, or drop single keys while the skin file is copied.
 */
#include "gui/skin/main_screen_skin.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "gui/skin/skin_artwork.h"
#include "platform/image/picture_file.h"

namespace vidcraft::skin {
namespace {

bool ReadText(const std::string& path, std::string& out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error != nullptr) *error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

// The result of creating the folders is dropped on purpose: if the folder is still missing, the
// stream does not open and the test after the write reports it.
bool WriteText(const std::filesystem::path& path, const std::string& text, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
        if (error != nullptr) *error = "cannot write " + path.string();
        return false;
    }
    return true;
}

bool WritePicture(const std::filesystem::path& path, const image::Picture& picture, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (image::SaveBmpFile(path.string(), picture) != image::Status::Ok) {
        if (error != nullptr) *error = "cannot write " + path.string();
        return false;
    }
    return true;
}

// Strips "\r" too, so a line from a file with CRLF ends still shows its "]" as the last character.
std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

}  // namespace

image::Picture DrawVelocityMap(int width) {
    image::Picture picture;
    if (width < 1 || image::AllocatePicture(picture, width, 4, image::Layout::Bgr24, uint64_t{1} << 20) !=
                         image::Status::Ok)
        return picture;
    for (int y = 0; y < picture.height; ++y) {
        uint8_t* row = picture.Row(y);
        for (int x = 0; x < width; ++x) {
            // Dividing by width - 1 lets the last column reach 255. At width 128, x = 64 gives 64
            // * 255 / 127 = 128, so blue 127, green 32, red 128. A single column would divide by
            // zero and stays blue instead.
            const int t = width > 1 ? x * 255 / (width - 1) : 0;
            row[x * 3 + 0] = static_cast<uint8_t>(255 - t);  // blue
            row[x * 3 + 1] = static_cast<uint8_t>(t / 4);    // green
            row[x * 3 + 2] = static_cast<uint8_t>(t);        // red
        }
    }
    return picture;
}

// Follows the current section while copying line by line. Below "[A]", the line " x = 1" is looked
// up as "A/x"; before the first section header the key would be "/x". Kept lines are copied with
// their blanks and "\r", and each gets a "\n", so a text without a final line end gains one.
std::string SkinFileWithout(const std::string& text, const std::set<std::string>& leaveOutKeys) {
    std::string out;
    std::string section;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        const std::string trimmed = Trimmed(line);
        if (!trimmed.empty() && trimmed.front() == '[' && trimmed.back() == ']') {
            section = trimmed.substr(1, trimmed.size() - 2);
        } else if (const size_t equals = trimmed.find('='); equals != std::string::npos && trimmed.front() != ';') {
            if (leaveOutKeys.count(section + "/" + Trimmed(trimmed.substr(0, equals))) != 0) continue;
        }
        out += line;
        out += '\n';
    }
    return out;
}

bool WriteMainScreenSkin(const std::string& artworkFile, const std::string& skinFile, const std::string& installFile,
                         const std::string& dataFolder, const MainScreenSkinOptions& options, std::string* error) {
    std::string description;
    if (!ReadText(artworkFile, description, error)) return false;
    std::vector<ArtworkBitmap> bitmaps;
    if (!DrawSkinArtwork(description, bitmaps, error)) {
        // The message already holds the line and reason; the file's name is put in front of it.
        if (error != nullptr) *error = artworkFile + ", " + *error;
        return false;
    }
    const std::filesystem::path folder(dataFolder);
    for (const ArtworkBitmap& bitmap : bitmaps) {
        if (options.leaveOutFiles.count(bitmap.fileName) != 0) continue;
        if (!WritePicture(folder / bitmap.fileName, bitmap.picture, error)) return false;
    }
    const std::string velocityMap = "Bitmaps/velo_vip_map.bmp";
    if (options.leaveOutFiles.count(velocityMap) == 0 &&
        !WritePicture(folder / velocityMap, DrawVelocityMap(options.velocityMapWidth), error))
        return false;
    std::string text;
    const std::string skinTarget = "Bitmaps/Default/surface.ini";
    if (options.leaveOutFiles.count(skinTarget) == 0) {
        // Both reads replace the whole of `text`, so nothing of the skin file can reach
        // install.cfg.
        if (!ReadText(skinFile, text, error) ||
            !WriteText(folder / skinTarget, SkinFileWithout(text, options.leaveOutKeys), error))
            return false;
    }
    if (options.leaveOutFiles.count("install.cfg") == 0) {
        if (!ReadText(installFile, text, error) || !WriteText(folder / "install.cfg", text, error)) return false;
    }
    return true;
}

}  // namespace vidcraft::skin
