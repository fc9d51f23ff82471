/*
 * Generates the skin of the key-frame dialog and reads it back. WriteKfaSkin walks one layout
 * table twice, once for the ini keys and once for a mask of the control faces, so texts and
 * pictures describe the same rectangles. Two template writers turn a function of x and y into a
 * bitmap or JPEG file. The readers at the end look below the program's data folder, so they see
 * the generator's output when it was given that same folder. A missing or malformed size falls
 * back to the built-in one, a rectangle to an empty one.
 */
#include "engine/video/keyframes/ui/kfa_skin.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

#include "platform/base/byte_order.h"
#include "platform/config/profile.h"
#include "platform/fs/special_folders.h"
#include "platform/image/jpeg.h"

namespace vidcraft::video::keyframes {

namespace {

constexpr int kDialogWidth = 705;   // 470 dialog units at 6 pixels per 4 units
constexpr int kDialogHeight = 265;  // 163 dialog units at 13 pixels per 8 units
// Counts only in the pictures and the keys that point into them, not in the client coordinates of
// ".rect": a control at client y 34 lies at picture y 54.
constexpr int kCaptionHeight = 20;
constexpr int kCloseWidth = 20;

// One control in client pixels; r and b are exclusive, so the width is r - l. The name becomes the
// key prefix that KfaSkinRect looks up, so renaming an entry cuts off callers that ask for the old
// name. A null tip writes no ".tt" key.
struct SkinRect {
    const char* name;
    int l, t, r, b;
    const char* tip;
};

// The layout: tree on the left, cursor and transport in the middle, the
// pages on the right, Undo / Reset / Close along the bottom.
constexpr SkinRect kLayout[] = {
    {"treectrl", 8, 8, 208, 220,
     "Effects animated on the object; click the icon to switch a curve on or off"},
    {"addeffect", 8, 228, 100, 250, "Choose further effects to animate"},
    {"deleffect", 108, 228, 208, 250, "Remove the current effect from the list"},
    {"seleffname", 216, 8, 470, 26, nullptr},
    {"posvalueslider", 216, 34, 420, 54, "Value at the key-frame cursor"},
    {"valueedit", 424, 34, 470, 54, "Value in percent"},
    {"postimeslider", 216, 62, 470, 82, "Position of the key-frame cursor in the object"},
    {"postimetext", 216, 86, 330, 104, nullptr},
    {"addrubber", 216, 110, 266, 130, "Set a key frame at the cursor"},
    {"removerubber", 270, 110, 320, 130, "Delete the key frame at the cursor"},
    {"removeallrubbers", 324, 110, 374, 130, "Delete every key frame of the curve"},
    {"removearea", 378, 110, 428, 130, "Delete the key frames of the range"},
    {"record", 432, 110, 470, 130, "Record values while the arrangement plays"},
    {"leftedge", 216, 136, 244, 154, nullptr},
    {"leftrubber", 246, 136, 274, 154, nullptr},
    {"leftsecond", 276, 136, 304, 154, nullptr},
    {"leftframe", 306, 136, 334, 154, nullptr},
    {"rightframe", 336, 136, 364, 154, nullptr},
    {"rightsecond", 366, 136, 394, 154, nullptr},
    {"rightrubber", 396, 136, 424, 154, nullptr},
    {"rightedge", 426, 136, 454, 154, nullptr},
    {"playbefore", 216, 160, 260, 178, "Start playback one second earlier"},
    {"playsolo", 262, 160, 300, 178, "Play the object's track alone"},
    {"stop", 302, 160, 330, 178, nullptr},
    {"play", 332, 160, 360, 178, nullptr},
    {"range_start", 216, 184, 300, 202, nullptr},
    {"range_setstart", 302, 184, 320, 202, nullptr},
    {"range_end", 322, 184, 406, 202, nullptr},
    {"range_setend", 408, 184, 426, 202, nullptr},
    {"range_setobj", 428, 184, 452, 202, nullptr},
    {"range_setse", 454, 184, 478, 202, nullptr},
    {"linkobjectlenwithcurve", 216, 206, 470, 222, nullptr},
    {"activate_curveform", 480, 8, 580, 26, nullptr},
    {"activate_edit", 480, 8, 580, 26, nullptr},
    // The two pages share the right-hand area; a label names the page shown.
    {"textfortab1", 590, 8, 698, 26, nullptr},
    {"presetcombo", 480, 50, 620, 70, "Curve templates"},
    {"presetopen", 624, 50, 648, 70, "Load a curve template"},
    {"presetsave", 650, 50, 674, 70, "Save the range as a curve template"},
    {"preseterase", 676, 50, 698, 70, "Delete the curve template"},
    {"presetscanaudio", 480, 74, 580, 94, "A curve template from the object's sound"},
    {"presetspeed", 480, 100, 640, 120, "Frequency"},
    {"presetspeededit", 644, 100, 698, 120, nullptr},
    {"presetintensity", 480, 126, 640, 146, "Amplitude"},
    {"presetintensityedit", 644, 126, 698, 146, nullptr},
    {"presetloop", 480, 152, 600, 172, "Repeat the template over the range"},
    {"textfortab2", 590, 8, 698, 26, nullptr},
    {"range_move_left", 480, 50, 500, 70, nullptr},
    {"range_move_right", 502, 50, 522, 70, nullptr},
    {"range_moveframes", 526, 50, 620, 70, nullptr},
    {"range_bias_top", 480, 76, 500, 96, nullptr},
    {"range_bias_bottom", 502, 76, 522, 96, nullptr},
    {"range_biaspercent", 526, 76, 590, 96, nullptr},
    {"range_amplify_more", 480, 102, 500, 122, nullptr},
    {"range_amplify_less", 502, 102, 522, 122, nullptr},
    {"range_amplifypercent", 526, 102, 590, 122, nullptr},
    {"range_amplify_adaptive", 594, 102, 680, 122, nullptr},
    {"range_stretch_less", 480, 128, 500, 148, nullptr},
    {"range_stretch_more", 502, 128, 522, 148, nullptr},
    {"range_stretch_frames", 526, 128, 620, 148, nullptr},
    {"range_stretch_overwrite", 624, 128, 698, 148, nullptr},
    {"range_smoothslider", 480, 154, 640, 174, "Smoothing"},
    {"range_smoothedit", 644, 154, 698, 174, nullptr},
    {"previous", 8, 256, 80, 262, nullptr},
    {"next", 84, 256, 156, 262, nullptr},
    {"undo", 480, 240, 550, 260, nullptr},
    {"reset", 554, 240, 624, 260, nullptr},
    {"close", 628, 240, 698, 260, nullptr},
};


// A 24-bit bottom-up bitmap file; `pixel` gives 0xRRGGBB for (x, y from the top).
template <class Pixel>
bool WriteBitmap(const std::filesystem::path& path, int width, int height, Pixel pixel) {
    // The format pads each row to a multiple of four bytes. The 705-pixel face has 2115 bytes per
    // row, rounded up to 2116; the 72-pixel tree strip has 216 and needs no padding.
    const uint32_t row = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t image = row * static_cast<uint32_t>(height);
    std::vector<uint8_t> out;
    out.reserve(54 + image);
    out.push_back('B');
    out.push_back('M');
    plat::AppendLe32(out, 54 + image);
    plat::AppendLe32(out, 0);
    plat::AppendLe32(out, 54);
    plat::AppendLe32(out, 40);
    plat::AppendLe32(out, static_cast<uint32_t>(width));
    // A positive height tells readers that the bottom row comes first, which is why the loop below
    // counts y downwards. Changing one without the other turns the picture upside down.
    plat::AppendLe32(out, static_cast<uint32_t>(height));
    plat::AppendLe16(out, 1);
    plat::AppendLe16(out, 24);
    plat::AppendLe32(out, 0);
    plat::AppendLe32(out, image);
    plat::AppendLe32(out, 2835);
    plat::AppendLe32(out, 2835);
    plat::AppendLe32(out, 0);
    plat::AppendLe32(out, 0);
    for (int y = height - 1; y >= 0; --y) {
        const size_t start = out.size();
        for (int x = 0; x < width; ++x) {
            const uint32_t c = pixel(x, y);
            // The file wants blue, green, red, so the value goes out from its lowest byte upwards:
            // 0xC0A040 becomes 40 A0 C0.
            out.push_back(static_cast<uint8_t>(c));
            out.push_back(static_cast<uint8_t>(c >> 8));
            out.push_back(static_cast<uint8_t>(c >> 16));
        }
        while (out.size() - start < row) out.push_back(0);
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}

// A whole-dialog state picture as a JPEG file; `pixel` as for WriteBitmap.
template <class Pixel>
bool WriteJpeg(const std::filesystem::path& path, int width, int height, Pixel pixel) {
    vidcraft::image::Picture picture;
    picture.width = width;
    picture.height = height;
    picture.layout = vidcraft::image::Layout::Bgr24;
    picture.stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    picture.pixels.assign(picture.stride * static_cast<size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = picture.Row(y);
        for (int x = 0; x < width; ++x) {
            const uint32_t c = pixel(x, y);
            row[x * 3] = static_cast<uint8_t>(c);
            row[x * 3 + 1] = static_cast<uint8_t>(c >> 8);
            row[x * 3 + 2] = static_cast<uint8_t>(c >> 16);
        }
    }
    vidcraft::image::JpegSaveOptions options;
    options.quality = 90;
    // Full colour resolution keeps the one-pixel frame and the edges of the coloured faces from
    // bleeding into their neighbours as much as halved chroma would.
    options.sampling = vidcraft::image::ChromaSampling::S444;
    std::vector<uint8_t> bytes;
    // Encoding is done in memory before the file is opened, so a failure here leaves an existing
    // picture as it was.
    if (vidcraft::image::EncodeJpeg(picture, options, bytes) != vidcraft::image::Status::Ok) return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

// The state pictures: the caption's colour (active or not) and the controls' faces.
struct StatePicture {
    const char* state;
    const char* file;
    uint32_t strip;
    uint32_t control;
};
constexpr StatePicture kStatePictures[] = {
    {"back", "kfa_back.jpg", 0x2050A0u, kKfaFaceBack},
    {"focus", "kfa_focus.jpg", 0x2050A0u, kKfaFaceFocus},
    {"on", "kfa_on.jpg", 0x3878E0u, kKfaFaceOn},
    {"on_focus", "kfa_on_focus.jpg", 0x3878E0u, kKfaFaceOnFocus},
    {"disabled", "kfa_disabled.jpg", 0x2050A0u, kKfaFaceDisabled},
};

std::string IniPath() { return KfaSkinPath() + "/" + kKfaSkinIni; }

}  // namespace

std::string KfaSkinPath() { return plat::ProgramDataFolder() + "/" + kKfaSkinFolder; }

// Writes the ini first, then the three bitmaps, then one JPEG per state. Failing to make the
// folder or write the ini ends the run at once. A failed picture only turns the result false; the
// remaining ones are still written, and files already on disk stay there.
bool WriteKfaSkin(const std::string& dataFolder) {
    const std::filesystem::path folder = std::filesystem::path(dataFolder) / kKfaSkinFolder;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return false;
    {
        std::ofstream ini(folder / kKfaSkinIni, std::ios::trunc);
        ini << "[" << kKfaSkinSection << "]\n";
        ini << "dlg.size=" << kDialogWidth << "," << kDialogHeight << "\n";
        ini << "tab.1=0,0\ntab.2=0,0\n";
        for (const SkinRect& r : kLayout) {
            ini << r.name << ".rect=" << r.l << "," << r.t << "," << r.r << "," << r.b << "\n";
            if (r.tip != nullptr) ini << r.name << ".tt=" << r.tip << "\n";
            // In the pictures' space: below the caption, stored as left, top, width - 1, height - 1.
            const int w = r.r - r.l, h = r.b - r.t, top = r.t + kCaptionHeight;
            // For "valueedit" (424,34,470,54) w is 46, h is 20 and top is 54, which gives
            // 424,54,45,19.
            ini << r.name << ".dib=" << r.l << "," << top << "," << w - 1 << "," << h - 1 << "\n";
            // Sliders: a 10-pixel thumb from the "on" picture, between the two ends of the track.
            ini << r.name << ".thumb.dib=" << r.l << "," << top << ",9," << h - 1 << "\n";
            // Both ends are relative to the control, not to the picture. "posvalueslider" is 204
            // wide, so its thumb travels from x 0 to 194, where its last column is 194 + 9 = 203.
            ini << r.name << ".thumb.from.dib=0,0,9," << h - 1 << "\n";
            ini << r.name << ".thumb.to.dib=" << w - 10 << ",0,9," << h - 1 << "\n";
            // Edits: a two-pixel frame of the face around the text; dark text.
            ini << r.name << ".clarea=" << r.l + 2 << "," << top + 2 << "," << w - 5 << "," << h - 5 << "\n";
            // The text area loses two pixels on each side, so its width is w - 4 and the stored
            // extent w - 5: "valueedit" gives 426,56,41,15. An entry under 5 pixels wide or high
            // would get a negative extent. These keys and the thumb keys are written for every
            // entry, whatever kind of control it is.
            ini << r.name << ".brush=" << r.l + 2 << "," << top + 2 << ",9,9\n";
            ini << r.name << ".itemrect=" << r.l + 2 << "," << top + 2 << "," << w - 5 << "," << h - 5 << "\n";
        }
        // The skinned dialog's pictures and areas: the caption strip above the face.
        for (const StatePicture& p : kStatePictures) ini << "dlg." << p.state << "=" << p.file << "\n";
        ini << "dlg.normal=kfa_back.jpg\n";
        ini << "*.color=0,0,0\n*.bkcolor=240,240,240\n*.selbkcolor=56,120,224\n*.selfgcolor=255,255,255\n";
        ini << "*.textrectofs=2,0,2,0\n*.textrect=2,0,0,2\n";
        // Areas within a state picture of 705 x 285 pixels: this key covers all of it, while the
        // "dlg.dib" key starts at y 20, below the caption, and is 265 high.
        ini << "dlg.nc.dib=0,0," << kDialogWidth - 1 << "," << kDialogHeight + kCaptionHeight - 1 << "\n";
        ini << "dlg.dib=0," << kCaptionHeight << "," << kDialogWidth - 1 << "," << kDialogHeight - 1 << "\n";
        ini << "dlg.nc.caption=0,0," << kDialogWidth - kCloseWidth - 1 << "," << kCaptionHeight - 1 << "\n";
        ini << "dlg.nc.close=" << kDialogWidth - kCloseWidth << ",0," << kCloseWidth - 1 << "," << kCaptionHeight - 1
            << "\n";
        if (!ini) return false;
    }
    // A plain grey face with a darker frame, and a caption strip for the non-client part.
    const bool back =
        WriteBitmap(folder / "dlg.dib", kDialogWidth, kDialogHeight, [](int x, int y) {
            // The state pictures below repeat this frame and this grey, so a colour changed here
            // has to change there too.
            return (x == 0 || y == 0 || x == kDialogWidth - 1 || y == kDialogHeight - 1)
                       ? 0x404040u
                       : 0xC8C8C8u;
        });
    // The literal 20s have to equal kCaptionHeight and kCloseWidth, and the two colours those of
    // the "back" state's strip and close box, or bitmap and state pictures drift apart.
    const bool caption = WriteBitmap(folder / "dlg.nc.dib", kDialogWidth, 20, [](int x, int) {
        return x < kDialogWidth - 20 ? 0x2050A0u : 0xA02020u;
    });
    // Closed group, open group, curve off, curve on: 18 x 15 each on magenta.
    const bool tree = WriteBitmap(folder / "tree.dib", 4 * kKfaTreeImageWidth, kKfaTreeImageHeight,
                                  [](int x, int y) {
                                      const int image = x / kKfaTreeImageWidth;
                                      const int ix = x % kKfaTreeImageWidth;
                                      // The box covers x 3 to 14 and y 2 to 12 of each picture.
                                      // The magenta margin left around it is what the tree window
                                      // masks out.
                                      const bool box = ix >= 3 && ix < 15 && y >= 2 && y < 13;
                                      if (!box) return 0xFF00FFu;
                                      switch (image) {
                                          case 0: return 0xC0A040u;
                                          case 1: return (y < 5) ? 0xC0A040u : 0xE0C060u;
                                          case 2: return 0x808080u;
                                          default: return 0x20C020u;
                                      }
                                  });
    // The whole dialog per state: the caption strip (lighter when active), the
    // close box, the face, and every control's face in the state's colour.
    // Which pixels of the face lie under a control (the tree draws itself).
    std::vector<uint8_t> faces(static_cast<size_t>(kDialogWidth) * kDialogHeight, 0);
    for (const SkinRect& r : kLayout) {
        if (std::string_view(r.name) == "treectrl") continue;
        // Clipped to the face, because an entry reaching past an edge would otherwise mark pixels
        // in a neighbouring row or write outside the mask.
        for (int y = std::max(r.t, 0); y < std::min(r.b, kDialogHeight); ++y)
            for (int x = std::max(r.l, 0); x < std::min(r.r, kDialogWidth); ++x)
                faces[static_cast<size_t>(y) * kDialogWidth + static_cast<size_t>(x)] = 1;
    }
    // Makes the pixel function for one state. It holds the mask by reference, so it must not
    // outlive `faces`; each one is used up within its WriteJpeg call below.
    auto state = [&faces](uint32_t strip, uint32_t control) {
        return [&faces, strip, control](int x, int y) {
            if (y < kCaptionHeight) return x >= kDialogWidth - kCloseWidth ? 0xA02020u : strip;
            // From picture to face coordinates. Picture point (216, 54) is face point (216, 34),
            // the corner of "posvalueslider", and takes the control colour; (210, 54) lies under
            // no marked control and stays grey.
            const int fy = y - kCaptionHeight;
            if (x == 0 || fy == 0 || x == kDialogWidth - 1 || fy == kDialogHeight - 1) return 0x404040u;
            return faces[static_cast<size_t>(fy) * kDialogWidth + static_cast<size_t>(x)] != 0 ? control : 0xC8C8C8u;
        };
    };
    // In the loop the WriteJpeg call stands left of the &&, so an earlier failure does not keep
    // later pictures from being written.
    bool pictures = true;
    for (const StatePicture& p : kStatePictures)
        pictures = WriteJpeg(folder / p.file, kDialogWidth, kDialogHeight + kCaptionHeight, state(p.strip, p.control)) &&
                   pictures;
    return back && caption && tree && pictures;
}

// Both numbers have to parse and lie between 1 and 9999. "705" alone, "0,265" or a missing key all
// lead to the built-in size.
POINT KfaDialogSize() {
    int w = 0;
    int h = 0;
    const std::string size = plat::ProfileGetString(IniPath(), kKfaSkinSection, "dlg.size", "");
    if (std::sscanf(size.c_str(), "%d,%d", &w, &h) == 2 && w > 0 && h > 0 && w < 10000 &&
        h < 10000) {
        return POINT{w, h};
    }
    return POINT{kDialogWidth, kDialogHeight};
}

std::string KfaSkinString(const std::string& key) {
    return plat::ProfileGetString(IniPath(), kKfaSkinSection, key, "");
}

RECT KfaSkinRect(const std::string& name) {
    RECT r{};
    const std::string text = KfaSkinString(name + ".rect");
    // A short text such as "8,8,208" has already filled part of r, so the failure path returns a
    // fresh empty rectangle. The order of the edges is not checked.
    if (std::sscanf(text.c_str(), "%d,%d,%d,%d", &r.left, &r.top, &r.right, &r.bottom) != 4)
        return RECT{};
    return r;
}

}  // namespace vidcraft::video::keyframes
