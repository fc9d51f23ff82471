/*
 * Skin INI values become numbers, texts, rectangles and colours here, and skin picture files
 * become CDIB objects, from which rectangles can be cut. The INI readers all end in ReadValue,
 * which treats a missing key and an empty value alike; the skin readers above it add the default
 * values and the section's shift. Picture loading first lists a folder to learn which file exists,
 * then hands that file to the JPEG or BMP loader. A loaded picture passes to the caller, who must
 * delete it.
 */
#include "gui/Spindo/skin_readers.h"

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/config/config_manager_paths.h"
#include "core/config/program_folders.h"
#include "engine/video/bitmaps/cdib.h"
#include "engine/video/bitmaps/qz_dib.h"
#include "gui/program/gui_app_services.h"
#include "platform/config/profile.h"
#include "platform/text/nocase.h"
#include "platform/text/utf8.h"

namespace {

// The setting kind whose default file is the skin INI file.
constexpr uint32_t kSkinSettingKind = 0;
// Values are read whole first, then cut to their buffer at a character
// boundary; longer values than this are cut by the profile reader.
constexpr DWORD kReadBuffer = 4096;

// The value of section/key cut to `limit` bytes; empty when missing or empty.
std::string ReadValue(const char* iniPath, const char* section, const char* key, size_t limit) {
    // A null path, section or key reads like a missing key, so the callers need no checks of their
    // own.
    if (iniPath == nullptr || section == nullptr || key == nullptr) return {};
    std::vector<char> buffer(kReadBuffer, '\0');
    const DWORD n = GetPrivateProfileStringA(section, key, "", buffer.data(), kReadBuffer, iniPath);
    std::string value(buffer.data(), n);
    // The limit counts bytes without a terminator. Callers pass their buffer size minus one, which
    // leaves room for the final zero.
    value.resize(plat::Utf8CutPoint(value, limit));
    return value;
}

// Leading blanks, an optional sign and decimal digits; saturates at the
// 32-bit range instead of overflowing.
int32_t ParseDecimal(const std::string& piece) {
    // Parsing stops at the first character that is not a digit and never fails: "12px" gives 12,
    // "abc" gives 0.
    size_t i = 0;
    while (i < piece.size() && (piece[i] == ' ' || piece[i] == '\t')) ++i;
    bool negative = false;
    if (i < piece.size() && (piece[i] == '-' || piece[i] == '+')) negative = piece[i++] == '-';
    int64_t value = 0;
    for (; i < piece.size() && piece[i] >= '0' && piece[i] <= '9'; ++i) {
        // Capping at every digit keeps a long run of digits from overflowing 64 bits. The cap is
        // 2147483648, one above INT32_MAX, so that "-2147483648" survives the negation; without a
        // minus sign the final clamp brings it down to 2147483647.
        value = std::min<int64_t>(value * 10 + (piece[i] - '0'), int64_t{INT32_MAX} + 1);
    }
    if (negative) value = -value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

bool ShiftAllowed(bool found, const int32_t offset[2], int32_t bottom) {
    return found && (offset[0] != 0 || offset[1] != 0) && bottom > 0;
}

// "SectionOffset" of the section, 0,0 when it is missing.
void ReadSectionOffset(const char* section, int32_t offset[2]) {
    int32_t numbers[4] = {0, 0, 0, 0};
    // Only the first two of the four numbers are used, as the x and y shift.
    if (ReadIniNumbers(GetSkinIniPath().c_str(), section, "SectionOffset", numbers) == 0) {
        numbers[0] = numbers[1] = 0;
    }
    offset[0] = numbers[0];
    offset[1] = numbers[1];
}

RECT ToRect(const int32_t n[4]) { return RECT{n[0], n[1], n[2], n[3]}; }

// A coordinate and an offset of the file, held to the 32-bit range as the
// numbers themselves are.
LONG Shifted(LONG value, int32_t offset) {
    // The sum is made in 64 bits first: 2147483647 shifted by 10 stays 2147483647 instead of
    // overflowing.
    return static_cast<LONG>(std::clamp<int64_t>(int64_t{value} + offset, INT32_MIN, INT32_MAX));
}

void Shift(RECT* r, const int32_t offset[2]) {
    r->left = Shifted(r->left, offset[0]);
    r->right = Shifted(r->right, offset[0]);
    r->top = Shifted(r->top, offset[1]);
    r->bottom = Shifted(r->bottom, offset[1]);
}

// Backslashes are turned only in the folder part. A null or empty folder gives the bare file name,
// without a leading slash that would make it a path from the root.
std::string Join(const char* folder, const char* fileName) {
    std::string path = folder != nullptr ? folder : "";
    std::replace(path.begin(), path.end(), '\\', '/');
    if (!path.empty() && path.back() != '/') path += '/';
    return path + fileName;
}

// A case-sensitive prefix test; a folder path shorter than the program folder's cannot match.
bool InsideProgramFolder(const std::string& folder) {
    const std::string program = GetProgramFolder();
    return folder.compare(0, program.size(), program) == 0;
}

// One slot for each kind of file, with the folder it was found in, so the loader can rebuild the
// path later.
struct FoundFiles {
    std::string jpegName, jpegFolder;
    std::string bmpName, bmpFolder;
    bool Any() const { return !jpegName.empty() || !bmpName.empty(); }
};

// The folder's entries "name.<extension>", sorted so that a later entry of
// one kind replacing an earlier one does not hang on the listing order.
// Inside the program's own folders the name matches without case.
void ListPictures(const char* name, const char* folder, FoundFiles& found) {
    // The folder must not be null or empty, since back() is called on the path below;
    // LoadSkinBitmapFrom skips such folders.
    std::string path = folder;
    std::replace(path.begin(), path.end(), '\\', '/');
    const bool noCase = InsideProgramFolder(path.back() == '/' ? path : path + '/');
    DIR* dir = ::opendir(path.c_str());
    // A folder that cannot be opened leaves the result as it was, so the search goes on to the
    // second folder.
    if (dir == nullptr) return;
    std::vector<std::string> entries;
    while (const dirent* e = ::readdir(dir)) entries.emplace_back(e->d_name);
    ::closedir(dir);
    // In byte order capitals come first, so of "knob.JPG" and "knob.jpg" the second is kept.
    std::sort(entries.begin(), entries.end());
    const std::string stem = std::string(name) + '.';
    for (const std::string& entry : entries) {
        // Entries without anything after the dot are skipped. The length test also keeps the view
        // below inside the entry's own characters.
        if (entry.size() <= stem.size()) continue;
        const std::string_view head(entry.data(), stem.size());
        if (noCase ? !plat::EqualsNoCase(head, stem) : head != stem) continue;
        const std::string extension = entry.substr(entry.rfind('.') + 1);
        if (plat::EqualsNoCase(extension, "jpg")) {
            found.jpegName = entry;
            found.jpegFolder = folder;
        } else if (plat::EqualsNoCase(extension, "bmp")) {
            found.bmpName = entry;
            found.bmpFolder = folder;
        }
    }
}

}  // namespace

std::string GetSkinIniPath() { return GetInstallCfgPath(kSkinSettingKind); }

std::string GetSkinBitmapFolder() {
    return config_paths::WithoutSlash(config_paths::FindInFolderNoCase(GetProgramFolder(), "Bitmaps/Default"));
}

int ReadIniNumbers(const char* iniPath, const char* section, const char* key, int32_t out[4]) {
    const std::string value = ReadValue(iniPath, section, key, kSkinNumbersText - 1);
    if (value.empty()) return 0;
    // Parsed into a local array, so the caller's numbers change only on success, and then all four
    // do: "5,6" stores 5,6,0,0.
    int32_t numbers[4] = {0, 0, 0, 0};
    size_t start = 0;
    for (int i = 0; i < 4 && start <= value.size(); ++i) {
        // Without a further comma the piece runs to the end and start moves past the size, which
        // ends the loop. An empty piece counts as 0, so "1,,3" gives 1,0,3,0; a fifth number is
        // ignored.
        const size_t comma = std::min(value.find(',', start), value.size());
        numbers[i] = ParseDecimal(value.substr(start, comma - start));
        start = comma + 1;
    }
    std::copy(numbers, numbers + 4, out);
    return 1;
}

int ReadIniText(const char* iniPath, const char* section, const char* key, char* out) {
    const std::string value = ReadValue(iniPath, section, key, kSkinText - 1);
    if (value.empty()) return 0;
    // The extra byte copies the terminator; the cut above keeps the total within kSkinText.
    std::memcpy(out, value.c_str(), value.size() + 1);
    return 1;
}

int ReadSkinRect(const char* section, const char* key, int32_t out[4]) {
    if (ReadIniNumbers(GetSkinIniPath().c_str(), section, key, out) != 0) return 1;
    // The array is filled on failure too, so callers may pass an uninitialized one.
    out[0] = 0;
    out[1] = 0;
    out[2] = 1;
    out[3] = 1;
    return 0;
}

int ReadSkinString(const char* section, const char* key, char* out) {
    if (ReadIniText(GetSkinIniPath().c_str(), section, key, out) != 0) return 1;
    // Four bytes are cleared, not just the first, so the buffer must hold at least four even when
    // the key is missing.
    std::memset(out, 0, 4);
    return 0;
}

int ReadSkinRectOffset(const char* section, const char* key, RECT* out, bool offset) {
    int32_t shift[2] = {0, 0};
    if (offset) ReadSectionOffset(section, shift);
    int32_t numbers[4];
    const int found = ReadSkinRect(section, key, numbers);
    *out = ToRect(numbers);
    // The bottom is tested before it is shifted. With "SectionOffset" 5,-2 the rectangle
    // 10,10,50,40 becomes 15,8,55,38.
    if (ShiftAllowed(found != 0, shift, out->bottom)) Shift(out, shift);
    return found;
}

int ReadSkinSection(const char* section, char* bitmapName, RECT* placement, int32_t* framesAcross,
                    int32_t* framesDown, bool offset) {
    int32_t shift[2] = {0, 0};
    if (offset) ReadSectionOffset(section, shift);
    const int nameFound = ReadSkinString(section, "BitmapName", bitmapName);
    int32_t numbers[4];
    const int placementFound = ReadSkinRect(section, "rcPlacement", numbers);
    *placement = ToRect(numbers);
    int32_t frames[4] = {0, 0, 0, 0};
    const int framesFound = ReadIniNumbers(GetSkinIniPath().c_str(), section, "NumFramesXY", frames);
    // By now the name and the placement already hold their defaults, even though the result is 0;
    // the frame counts are still the caller's.
    if (nameFound == 0 && placementFound == 0 && framesFound == 0) return 0;
    if (frames[0] > 0 && frames[1] > 0) {
        *framesAcross = frames[0];
        *framesDown = frames[1];
    }
    // The shift follows the placement rule; a missing "rcPlacement" reads
    // 0,0,1,1 and is shifted like a found one when the section exists.
    if (ShiftAllowed(true, shift, placement->bottom)) Shift(placement, shift);
    return 1;
}

int ReadSkinColor(const char* section, const char* key, COLORREF* out) {
    if (out == nullptr) return 0;
    int32_t n[4];
    const int found = ReadSkinRect(section, key, n);
    auto inByte = [](int32_t v) { return v >= 0 && v <= 255; };
    // A value of three numbers leaves the fourth at 0 and passes: "255,128,0" stores 0x0080FF.
    // With "256,0,0" the colour is kept and the result is still 1.
    if (found != 0 && inByte(n[0]) && inByte(n[1]) && inByte(n[2]) && n[3] == 0) {
        *out = static_cast<COLORREF>(n[0]) | static_cast<COLORREF>(n[1]) << 8 | static_cast<COLORREF>(n[2]) << 16;
    }
    return found;
}

int LoadSkinBitmap(const char* name, CDIB** out, bool showError, const char* secondFolder) {
    const std::string folder = GetSkinBitmapFolder();
    return LoadSkinBitmapFrom(name, folder.c_str(), out, showError, secondFolder);
}

int LoadSkinBitmapFrom(const char* name, const char* firstFolder, CDIB** out, bool showError,
                       const char* secondFolder) {
    if (out == nullptr) return 0;
    *out = nullptr;
    // The output is already null here, so an empty name also leaves the caller with a defined
    // pointer.
    if (name == nullptr || *name == '\0') return 0;
    FoundFiles found;
    for (const char* folder : {firstFolder, secondFolder}) {
        // Once a folder has given either kind, the next one is not listed, so a BMP in the first
        // folder wins over a JPEG in the second.
        if (folder == nullptr || *folder == '\0' || found.Any()) continue;
        ListPictures(name, folder, found);
    }
    // The choice rests on which files exist. A JPEG that fails to load gives 0 without a try at
    // the BMP, and the error display below is reached only when neither was found.
    if (!found.jpegName.empty()) return LoadSkinJpeg(found.jpegName.c_str(), found.jpegFolder.c_str(), out);
    if (!found.bmpName.empty()) return LoadSkinBmp(found.bmpName.c_str(), found.bmpFolder.c_str(), out);
    if (showError) {
        // The message names the BMP path in the first folder, even when a second folder was
        // searched as well.
        const std::string expected = Join(firstFolder, (std::string(name) + ".bmp").c_str());
        ShowBitmapLoadError(expected.c_str());
    }
    return 0;
}

int LoadSkinJpeg(const char* fileName, const char* folder, CDIB** out) {
    const std::string path = Join(folder, fileName);
    // The unique_ptr frees the picture on the failure path; release() hands it to the caller on
    // success.
    auto picture = std::make_unique<CDIB>();
    if (!picture->LoadFromJpegFile(path.c_str())) {
        *out = nullptr;
        return 0;
    }
    *out = picture.release();
    return 1;
}

// Only skin 0 exists in this build, so a BMP has no variant of another skin
// and is loaded from the folder it was found in.
int LoadSkinBmp(const char* fileName, const char* folder, CDIB** out) {
    *out = nullptr;
    // Only BMP files take the active skin's variant.
    const std::string path = GuiAppServices().SelectSkinFile(Join(folder, fileName));
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return 0;
    auto picture = std::make_unique<CDIB>();
    const bool loaded = picture->LoadFromBmpStream(file);
    // Closed before the result is looked at, so both outcomes release the file.
    std::fclose(file);
    if (!loaded) return 0;
    *out = picture.release();
    return 1;
}

bool CopyBitmapRect(CDIB* dest, const CDIB* source, int left, int top, int right, int bottom) {
    // The destination is created anew before any pixel is copied, so it cannot be the source at
    // the same time.
    if (dest == nullptr || source == nullptr || source->Header() == nullptr || dest == source) return false;
    if (source->GetBitCount() < 8 || source->GetColorCount() != 0) return false;
    if (right < left || bottom < top || left < 0 || top < 0 || right > source->GetWidth() ||
        bottom > source->GetHeight())
        return false;
    const int width = right - left;
    const int height = bottom - top;
    if (width == 0 || height == 0) {
        dest->Free();
        return true;
    }
    const int bits = source->GetBitCount();
    if (!dest->Create(width, height, bits, 0)) return false;
    // Only the pixel bytes of a row are copied; the two bitmaps may have different row lengths, so
    // each side steps by its own.
    const int64_t copyBytes = int64_t{width} * bits / 8;
    const int64_t sourceRow = source->GetRowLength();
    const int64_t destRow = dest->GetRowLength();
    // Rows are stored bottom-up while the rectangle counts from the top. With a source 60 high and
    // a bottom of 40, copying starts at stored row 20, the lowest row of the cut. The destination
    // is bottom-up too, so the rows keep their order.
    const uint8_t* from = source->Pixels() + int64_t{source->GetHeight() - bottom} * sourceRow + int64_t{left} * bits / 8;
    uint8_t* to = dest->Pixels();
    for (int row = 0; row < height; ++row) {
        std::memcpy(to + row * destRow, from + row * sourceRow, static_cast<size_t>(copyBytes));
    }
    return true;
}

bool CopyBitmapRectFromDIB(CDIB* dest, const CQZ_DIB* source, int left, int top, int right, int bottom) {
    if (dest == nullptr || source == nullptr || source->GetHeader() == nullptr || source->GetBits() == nullptr)
        return false;
    // The cast below reads one header type as the other, which needs equal sizes at the least.
    static_assert(sizeof(BitmapInfoHeader) == sizeof(BITMAPINFOHEADER));
    CDIB temporary;
    const auto* header = reinterpret_cast<const BitmapInfoHeader*>(&source->GetHeader()->bmiHeader);
    // Going through a temporary CDIB lets CopyBitmapRect do all checks and the cut. The
    // destination gets its own pixels, so the temporary may end with this call.
    if (!temporary.CreateFromHeader(header, source->GetBits())) return false;
    return CopyBitmapRect(dest, &temporary, left, top, right, bottom);
}
