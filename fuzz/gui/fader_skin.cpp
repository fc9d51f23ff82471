// Fader skins: the bytes as the control template file a headless skinned
// dialog's fixed layout names (with a track and a thumb skin picture beside
// it). Its faders are built from their templates (flags, generic placements,
// composed and cut part bitmaps, margins), then painted at the minimum, the
// default and the maximum, pressed and disabled, resized and painted again.

#include <string>
#include <vector>

#include "engine/video/bitmaps/qz_dib.h"
#include "fuzz/fuzz_target.h"
#include "gui/controls/gui_library_object.h"
#include "gui/controls/install/gui_controls.h"
#include "gui/controls/simple_control.h"
#include "gui/dialogs/beauty_dialog.h"
#include "gui/library/ini_reader_cache.h"
#include "gui/templates/control_templates.h"
#include "gui/valuecontrols/fader.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/tests/dialog_template.h"

namespace fuzz_fader_skin {

namespace {

// These are the section names of the layout that WriteSkinFiles writes. Each of those sections
// asks for the template of the same letter, so an input has to define [H], [V] and [S] for all
// three faders to get their own template. A section added to the layout is painted only if its
// name is added here too.
const char* const kFaders[] = {"H", "V", "S"};

class FuzzDialog : public CQZ_BeautyDialog {
public:
    std::string folder;
    // This runs while CreateIndirect is creating the window, so folder has to be set before that
    // call. The base class comes first, then the layout is loaded into the finished dialog.
    BOOL OnInitDialog() override {
        CQZ_BeautyDialog::OnInitDialog();
        LoadLayout(folder.c_str(), "fader_skin_layout.ini", this);
        return TRUE;
    }
};

// A 24 x 40 track whose rows differ and a 12 x 12 thumb with magenta corners.
void WriteSkinFiles() {
    // The pictures and the layout do not depend on the input, so they are written once per process
    // and only fader_skin.ini changes between runs. The flag is set before the writing starts, so
    // a failed write is not tried again.
    static bool written = false;
    if (written) return;
    written = true;
    const std::string folder = fuzz::TempFolder() + "/";
    auto write = [&](const char* name, int w, int h, bool keyed) {
        CQZ_DIB skin;
        skin.CreateFromParams(w, h, 24, 0);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                uint8_t* p = skin.GetBits() + y * skin.GetStride() + x * 3;
                // Both coordinates must lie within two pixels of an edge, so only four 2 x 2
                // squares are keyed. In the 12 x 12 thumb these are columns 0, 1, 10 and 11 of
                // rows 0, 1, 10 and 11.
                const bool key = keyed && (x < 2 || x >= w - 2) && (y < 2 || y >= h - 2);
                // The factors keep the gradient within a byte at the largest size used: 23 * 9 =
                // 207 across and 39 * 6 = 234 down. A larger picture would wrap round.
                p[0] = key ? 255 : static_cast<uint8_t>(x * 9);
                p[1] = key ? 0 : static_cast<uint8_t>(y * 6);
                p[2] = key ? 255 : 70;
            }
        }
        skin.WriteBMP(folder + name);
    };
    write("fader_skin_track.bmp", 24, 40, false);
    write("fader_skin_thumb.bmp", 12, 12, true);
    // The layout ties the files together by name: controlTemplateFile is the file FuzzOne fills
    // with the input, and the type has to stay CQZ_Fader for the cast in FuzzOne to succeed.
    fuzz::WriteTempFile("fader_skin_layout.ini",
                        std::string("[dialog]\nname=Fuzz\nposition=0, 0, 160, 160\n"
                                    "controlTemplateFile=fader_skin.ini\n"
                                    "[H]\ntype=CQZ_Fader\ntemplate=H\ncreate=create\nstyle=WS_VISIBLE\n"
                                    "position=2, 2, 122, 22\n"
                                    "[V]\ntype=CQZ_Fader\ntemplate=V\ncreate=create\nstyle=WS_VISIBLE\n"
                                    "position=2, 30, 26, 150\n"
                                    "[S]\ntype=CQZ_Fader\ntemplate=S\ncreate=create\nstyle=WS_VISIBLE\n"
                                    "position=40, 30, 140, 40\n"));
}

// Draws the current state twice, once into memory and once through the window. Without a rectangle
// or region the whole client area is invalidated, and RDW_UPDATENOW paints it before the call
// returns, so a later state change cannot replace the one meant to be painted.
void Paint(CQZ_Fader& fader) {
    fader.DrawToMemoryRC(nullptr);
    fader.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    // The library object outlives a run, so it is set up only when it is not alive yet.
    if (!IsGuiLibraryObjectAlive()) InitGuiLibraryObject();
    InstallGuiControls();
    WriteSkinFiles();
    const std::string path = fuzz::WriteTempFile("fader_skin.ini", data, size);
    (void)GetCachedIniFileReader(path.c_str(), true);  // the previous input's reader goes
    // The input has the same path in every run, so templates kept from the last one could be taken
    // for this one's. They have to go before the dialog is created, because that is when the
    // faders are built.
    ReleaseAllControlTemplateFiles();
    // The template holds no controls of its own. The faders come from the layout that OnInitDialog
    // loads.
    desktop_test::TemplateBuilder words(WS_POPUP | WS_VISIBLE, 160, 160);
    FuzzDialog dialog;
    dialog.folder = fuzz::TempFolder();
    if (dialog.folder.empty() || dialog.folder.back() != '/') dialog.folder += '/';
    if (!dialog.CreateIndirect(words.Get())) return 0;
    for (const char* name : kFaders) {
        QZLayoutControlEntry entry;
        // The input decides what becomes of a fader. One that has no entry, is of another class or
        // has no window is skipped, and the remaining names still get their turn.
        if (dialog.FindControlEntry(name, &entry) < 0) continue;
        auto* fader = dynamic_cast<CQZ_Fader*>(entry.control);
        if (fader == nullptr || fader->m_hWnd == nullptr) continue;
        // The values are read before the first SetPos, so moving the fader cannot change the list.
        // The last one lies one below the minimum, to ask for a position outside the range.
        for (long value : {fader->GetMin(), fader->GetDefault(), fader->GetMax(), fader->GetMin() - 1}) {
            fader->SetPos(value, true, false);
            Paint(*fader);
        }
        fader->SetDesignState(fader->GetDesignState() | kFaderThumbPressed);
        Paint(*fader);
        // Pressed and enabled are cleared together, so the disabled fader is painted without the
        // pressed thumb, and the other state bits stay as they were.
        fader->SetDesignState(fader->GetDesignState() & ~(kFaderThumbPressed | kSimpleControlEnabled));
        Paint(*fader);
        // The enlarged thumb stays set for both resizes: first 3 x 300, narrower than the 12
        // pixels of the thumb picture, then 0 x 0, where no area is left.
        fader->SetThumbSizePercent(150.0);
        ::SetWindowPos(fader->m_hWnd, nullptr, 0, 0, 3, 300, SWP_NOMOVE | SWP_NOZORDER);
        Paint(*fader);
        ::SetWindowPos(fader->m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER);
        Paint(*fader);
    }
    // The dialog object lives on the stack, so its window is destroyed here, before the object
    // goes out of scope.
    dialog.DestroyWindow();
    return 0;
}

// Templates with every composition type, placed and keyed thumbs, bars and
// colour bars, and hostile borders and placements.
static std::vector<std::string> FuzzSeeds() {
    const std::string general =
        "[general]\ndibStandard=fader_skin_track.bmp\ndibPressed=fader_skin_thumb.bmp\n";
    // A fader whose track is composed as genericType says, with genericOffset as the borders.
    auto fader = [](const char* name, const char* flags, const char* more) {
        // The extra lines come last in the section, so a range in them is a second range key after
        // range=100.
        return std::string("[") + name + "]\ncontrolClass=CQZ_Fader\n"
               "options=QZF_OPT_INIT|QZF_OPT_BKGDIB|QZF_OPT_THUMBDIB|QZF_OPT_THUMBDEF|QZF_OPT_BKGDEF|"
               "QZF_OPT_PREGENERIC|QZF_OPT_PREGENERICSTRUCT_THUMB|QZF_OPT_POSITIONINDICATORDIB|"
               "QZF_OPT_PREGENERICSTRUCT_INDICATOR|QZF_OPT_THUMBMARGINS\nrange=100\nflags=" + flags + "\n" + more;
    };
    // Each seed is one whole template file: the general section, then H, V and S. The third gives
    // offsets at both limits of a 32-bit integer and ranges of -5 and 0.
    return {
        general +
            fader("H", "QZF_HORIZONTAL|QZF_GENERIC_GRAPHICS|QZF_TRANSPARENT_THUMB|QZF_POSITIONINDICATOR",
                  "genericType=QZF_GENERIC_HORIZONTAL\ngenericOffset=4 0 4 0\nthumbMargins=2 0 2 0\n") +
            fader("V", "QZF_GENERIC_GRAPHICS|QZF_GADGETFADER|QZF_GENERIC_DRAWING",
                  "genericType=QZF_GENERIC_VDEFAULT\ngenericOffset=10 3 4 5\n"
                  "genericThumb.borders=3 3 3 3\ngenericThumb.center=QZDIB_IMG_STRETCH\n") +
            fader("S", "QZF_HORIZONTAL|QZF_SMALLCONTROL|QZF_HILITE_ZERO", ""),
        general +
            fader("H", "QZF_HORIZONTAL|QZF_GENERIC_GRAPHICS|QZF_BACKBITMAPSIZE",
                  "genericType=QZF_GENERIC_GENERATE\ngenericOffset=3 3 3 3\n") +
            fader("V", "QZF_GENERIC_GRAPHICS|QZF_BACKBITMAPSIZE", "genericType=QZF_GENERIC_GENERATETILED\ngenericOffset=3 3 3 3\n") +
            fader("S", "QZF_HORIZONTAL|QZF_SMART_CONTROL|QZF_WINDOWSBKG|QZF_HALDOR_FADER", ""),
        general +
            fader("H", "QZF_HORIZONTAL|QZF_GENERIC_GRAPHICS|QZF_GADGETFADER",
                  "genericType=QZF_GENERIC_VDEFAULT\ngenericOffset=-2147483648 2147483647 -1 99999\n"
                  "backgroundDIB.placement=-5 -5 2147483647 9\nthumbDIB.placement=11 11 13 13\n") +
            fader("V", "QZF_GENERIC_GRAPHICS", "genericType=QZF_GENERIC_VERTICAL\ngenericOffset=0 30 0 30\n"
                                               "thumbMargins=-9 99999 -9 99999\nrange=-5\n") +
            fader("S", "QZF_HORIZONTAL|QZF_SMALLCONTROL|QZF_GENERIC_GRAPHICS", "genericType=QZF_GENERIC_GENERATETILED|QZF_GENERIC_VDEFAULT\nrange=0\n"),
    };
}

}  // namespace fuzz_fader_skin

VIDCRAFT_FUZZ_TARGET(fader_skin)
