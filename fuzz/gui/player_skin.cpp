// The player control kit's skin: the bytes as the skin INI file
// "bitmaps/default/surface.ini" of a program data folder, every key of every
// section read as numbers, text, rectangle (with and without the section
// offset) and colour, every section as a bitmap section; the same bytes as
// the skin pictures "pic.jpg" and "pic.bmp" (and as the picture a section
// names) loaded through the kit's loader and cut at every rectangle read;
// every key also as the base of a meter scale, mapped along a bar; the same
// bytes as the two-value pad's shading and overlay masks, composed over a
// panel at several values.

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/video/bitmaps/cdib.h"
#include "fuzz/fuzz_target.h"
#include "gui/Spindo/dual_ring_ctrl.h"
#include "gui/Spindo/rv_peak_meter.h"
#include "gui/Spindo/skin_readers.h"
#include "platform/config/profile.h"
#include "platform/image/picture.h"
#include "platform/image/picture_file.h"

namespace fuzz_player_skin {

namespace {

// Names of a double-terminated list.
std::vector<std::string> Names(const std::vector<char>& list) {
    std::vector<std::string> names;
    for (size_t i = 0; i < list.size() && list[i] != '\0';) {
        names.emplace_back(&list[i]);
        i += names.back().size() + 1;
    }
    return names;
}

std::vector<char> List(const char* section, const std::string& ini) {
    std::vector<char> buffer(16384, '\0');
    if (section == nullptr)
        GetPrivateProfileSectionNamesA(buffer.data(), static_cast<DWORD>(buffer.size()), ini.c_str());
    else
        GetPrivateProfileStringA(section, nullptr, "", buffer.data(), static_cast<DWORD>(buffer.size()),
                                 ini.c_str());
    return buffer;
}

// The scale the key names (as "<key>Scale" and as the name itself) over a
// bar of 100 pixels, asked for values across and beyond what it covers.
void MapScale(const char* section, const char* key) {
    std::vector<int32_t> pixels;
    std::vector<float> values;
    for (const char* name : {static_cast<const char*>(nullptr), key}) {
        if (!ReadSkinScale(section, key, &pixels, &values, name)) continue;
        CScale scale;
        scale.SetPixelRange(0, 100);
        scale.SetPoints(pixels.data(), values.data(), static_cast<int>(pixels.size()), 1);
        for (float v : {-3.0e38f, -60.0f, -1.0f, 0.0f, 1.0f, 3.0e38f, values.front(), values.back()})
            (void)scale.ValueToPixel(v);
    }
}

void CutEverywhere(const CDIB* picture, const RECT& r) {
    if (picture == nullptr) return;
    CDIB part;
    (void)CopyBitmapRect(&part, picture, r.left, r.top, r.right, r.bottom);
    (void)CopyBitmapRect(&part, picture, 0, 0, picture->GetWidth(), picture->GetHeight());
    (void)CopyBitmapRect(&part, picture, 1, 1, picture->GetWidth() - 1, picture->GetHeight());
}

// A pad over a plain panel and over the loaded picture: the masks read
// from the skin folder are composed at the ends and the middle of the ranges.
void ComposePads(const CDIB* picture) {
    CDIB panel;
    if (!panel.Create(64, 32, 24, 0)) return;
    std::memset(panel.Pixels(), 0x55, static_cast<size_t>(panel.GetImageSize()));
    CDualRingCtrl pad;
    pad.SetRangeX(0, 10, 3);
    pad.SetRangeY(-5, 5, 0);
    pad.Setup(&panel, &panel, 4, 4, 28, 20, 0x0000FF, 0);
    for (int32_t v : {0, 10, 7}) {
        pad.SetValueX(v);
        pad.SetValueY(v - 5);
    }
    if (picture != nullptr && picture->GetBitCount() == 24)
        pad.Setup(picture, &panel, 0, 0, picture->GetWidth(), picture->GetHeight(), 0x00FF00, 1);
}

// The program data folder of this target for one input; the previous
// setting comes back after it, since other targets share the process.
class ScopedDataFolder {
public:
    explicit ScopedDataFolder(const std::string& root) {
        if (const char* old = getenv("VIDCRAFT_DATA_DIR")) old_ = old, hadOld_ = true;
        std::filesystem::create_directories(root + "/Bitmaps/Default");
        std::filesystem::create_directories(root + "/bmp_only");
        setenv("VIDCRAFT_DATA_DIR", root.c_str(), 1);
    }
    ~ScopedDataFolder() {
        if (hadOld_)
            setenv("VIDCRAFT_DATA_DIR", old_.c_str(), 1);
        else
            unsetenv("VIDCRAFT_DATA_DIR");
    }
    ScopedDataFolder(const ScopedDataFolder&) = delete;
    ScopedDataFolder& operator=(const ScopedDataFolder&) = delete;

private:
    std::string old_;
    bool hadOld_ = false;
};

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    const std::string root = fuzz::TempFolder() + "/player_skin";
    ScopedDataFolder scoped(root);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    fuzz::WriteTempFile("player_skin/Bitmaps/Default/surface.ini", bytes);
    fuzz::WriteTempFile("player_skin/Bitmaps/Default/pic.jpg", bytes);
    fuzz::WriteTempFile("player_skin/bmp_only/pic.bmp", bytes);
    const std::string ini = GetSkinIniPath();

    fuzz::WriteTempFile(std::string("player_skin/Bitmaps/Default/") + kDualRingShadingMask, bytes);
    fuzz::WriteTempFile(std::string("player_skin/Bitmaps/Default/") + kDualRingOverlayMask, bytes);

    std::unique_ptr<CDIB> jpeg, bmp;
    CDIB* loaded = nullptr;
    if (LoadSkinBitmap("pic", &loaded, false, nullptr)) jpeg.reset(loaded);
    if (LoadSkinBitmapFrom("pic", (root + "/missing").c_str(), &loaded, false, (root + "/bmp_only").c_str()))
        bmp.reset(loaded);

    ComposePads(bmp.get());

    int sections = 0;
    for (const std::string& section : Names(List(nullptr, ini))) {
        if (++sections > 64) break;
        const char* s = section.c_str();
        char name[kSkinText];
        RECT placement{};
        int32_t across = 1, down = 1;
        if (ReadSkinSection(s, name, &placement, &across, &down, true) && name[0] != '\0') {
            CDIB* named = nullptr;
            if (LoadSkinBitmap(name, &named, false, (root + "/bmp_only").c_str())) {
                CutEverywhere(named, placement);
                delete named;
            }
        }
        int keys = 0;
        for (const std::string& key : Names(List(s, ini))) {
            if (++keys > 64) break;
            const char* k = key.c_str();
            int32_t numbers[4] = {0, 0, 0, 0};
            (void)ReadIniNumbers(ini.c_str(), s, k, numbers);
            (void)ReadIniText(ini.c_str(), s, k, name);
            (void)ReadSkinString(s, k, name);
            RECT r{};
            (void)ReadSkinRectOffset(s, k, &r, true);
            (void)ReadSkinRectOffset(s, k, &r, false);
            COLORREF colour = 0;
            (void)ReadSkinColor(s, k, &colour);
            MapScale(s, k);
            CutEverywhere(jpeg.get(), r);
            CutEverywhere(bmp.get(), r);
        }
    }
    return 0;
}

// A skin file with every kind of value, and a small BMP and JPEG.
static std::vector<std::string> FuzzSeeds() {
    using namespace vidcraft::image;
    Picture picture;
    AllocatePicture(picture, 6, 4, Layout::Bgr24, 1u << 20);
    for (size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = static_cast<uint8_t>(i * 7);
    const std::string bmpPath = fuzz::TempFolder() + "/player_skin_seed.bmp";
    const std::string jpegPath = fuzz::TempFolder() + "/player_skin_seed.jpg";
    SaveBmpFile(bmpPath, picture);
    SaveJpegFile(jpegPath, picture, {});
    return {"[Fader]\nBitmapName=pic\nrcPlacement=1,1,5,3\nNumFramesXY=2,1\nSectionOffset=1,0\n"
            "TEXT_COLOR=255,128,0\nBAD_COLOR=255,128,0,1\n[Short]\nrcPlacement=10,20\nText=" +
                std::string(300, 'x') + "\n[Odd]\nrc=-5,-5,99999999999,3\nname=\xC3\xA9\xC3\n"
                "[Meter]\nVU=10,30,110,40\nVUScale_0=10,-60\nVUScale_1=60,-20\nVUScale_2=110,0\n"
                "Bad_0=-99999999999,99999999999\nBad_1=99999999999,-5\nBad_2=7,7\n",
            fuzz::ReadWholeFile(bmpPath), fuzz::ReadWholeFile(jpegPath)};
}

}  // namespace fuzz_player_skin

VIDCRAFT_FUZZ_TARGET(player_skin)
