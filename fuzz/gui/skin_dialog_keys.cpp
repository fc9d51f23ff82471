// The skinned dialog's skin: the bytes up to a line "#picture" as its INI
// file (section "fz"), the rest as the JPEG every state picture names. Every
// key is read through the dialog as a value (with its wildcard forms for keys
// of a few parts), a rectangle, a colour and a font, and every state picture
// is loaded twice (a damaged one stays null).

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/ini_file_reader.h"
#include "fuzz/fuzz_target.h"
#include "gui/library/ini_reader_cache.h"
#include "gui/widgets/skin_dialog/skin_dialog.h"
#include "platform/image/jpeg.h"

namespace fuzz_skin_dialog_keys {

static int FuzzOne(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const size_t split = bytes.find("\n#picture\n");
    const std::string_view ini = bytes.substr(0, split);
    const std::string_view picture = split == std::string_view::npos ? std::string_view() : bytes.substr(split + 10);
    const std::string root = fuzz::TempFolder() + "/skin_dialog_keys";
    std::filesystem::create_directories(root + "/bitmaps/fz");
    fuzz::WriteTempFile("skin_dialog_keys/bitmaps/fz/fz.ini", ini);
    fuzz::WriteTempFile("skin_dialog_keys/bitmaps/fz/p.jpg", picture);
    ::setenv("VIDCRAFT_DATA_DIR", root.c_str(), 1);
    if (!HasIniReaderCache()) CreateIniReaderCache();
    std::shared_ptr<CQZIniFileReader> reader = GetCachedIniFileReader((root + "/bitmaps/fz/fz.ini").c_str(), true);

    CSkinDialog dialog;
    dialog.SetSkin("bitmaps\\fz", 7, "fz.ini", "fz");
    if (reader != nullptr) {
        reader->VisitKeys([&](const std::string& section, const std::string& key, const std::string& value) {
            if (section != "fz") return;
            // Keys of many parts have thousands of wildcard forms: the parsers take their values directly.
            if (std::count(key.begin(), key.end(), '.') < 6) (void)dialog.GetSkinValue(key);
            (void)SkinWildcardKeys(key);
            RECT r{1, 2, 3, 4};
            ParseSkinRectValues(value, &r);
            (void)dialog.GetSkinRect(key, RECT{0, 0, 10, 10});
            (void)ParseSkinColor(value);
            LOGFONT font{};
            (void)ParseSkinFont(value, &font);
        });
    }
    for (int state = 0; state < CSkinDialog::kStateCount; ++state) {
        (void)dialog.GetStateBitmap(state);
        (void)dialog.GetStateBitmap(state);
    }
    (void)dialog.SkinClientRect();
    return 0;
}

// A skin with every kind of value and a small picture.
static std::vector<std::string> FuzzSeeds() {
    vidcraft::image::Picture p;
    p.width = 16;
    p.height = 8;
    p.stride = 48;
    p.pixels.assign(p.stride * 8, 0x80);
    std::vector<uint8_t> jpeg;
    (void)vidcraft::image::EncodeJpeg(p, vidcraft::image::JpegSaveOptions{}, jpeg);
    const std::string ini =
        "[fz]\ndlg.back=p.jpg\ndlg.normal=p.jpg\ndlg.dib=2,2,11,3\ndlg.nc.dib=0,0,15,7\ndlg.nc.close=12,0,3,1\n"
        "*.color=1,2,3\nok.*=4,5\nok.stdfont=1,-12,0,0,0,700,1,0,0,0,0,0,0,0,TOVEK_FONT\n"
        "title.font=0,9,0,0,0,400,0,0,0,0,0,0,0,0,Liberation Sans\nempty=\n..a..b..=7\n";
    return {ini + "\n#picture\n" + std::string(jpeg.begin(), jpeg.end()), ini, "[fz]\ndlg.back=missing.jpg\n"};
}

}  // namespace fuzz_skin_dialog_keys

VIDCRAFT_FUZZ_TARGET(skin_dialog_keys)
