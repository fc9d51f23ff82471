/*
 * Keeps one table of marker appearances that is filled on the first load and then served by kind.
 * For each kind LoadMarkerSkin first loads the picture and then reads the numbers, where a missing
 * key leaves the default in place. Two separate pieces of state describe the table: a flag that
 * says it was read, and a generation number that moves when pictures come or go. Freeing the
 * pictures therefore does not cause another read, but ForgetMarkerSkin does.
 */
#include "app/skin/marker_skin.h"

#include <array>
#include <cstdio>
#include <string>

#include "app/skin/frame_skin_elements.h"
#include "app/skin/program_data_lookup.h"
#include "app/skin/skin_variants.h"
#include "core/config/config_manager_paths.h"
#include "core/config/program_folders.h"
#include "core/log/logger.h"
#include "gui/Spindo/skin_readers.h"

namespace {

// Marker drawing runs on the user-interface thread only; so does loading.
std::array<MarkerAppearance, kMarkerKinds> g_table;
// Also set after a failed load, so a later LoadMarkerSkin answers 0 without trying again.
bool g_loaded = false;
unsigned g_generation = 1;

// Key("MarkerRow_%02d", 3) gives "MarkerRow_03". The longest key used here has 20 characters, well
// within the buffer.
std::string Key(const char* format, int kind) {
    char key[48];
    std::snprintf(key, sizeof key, format, kind);
    return key;
}

// The variant key first when a skin number is set, then the plain key.
bool ReadWithVariant(const std::string& key, RECT* out) {
    if (GetSkinNumber() > 0 && ReadSkinRectOffset("TIMELINE", SkinVariantKey(key.c_str()).c_str(), out, false) != 0)
        return true;
    return ReadSkinRectOffset("TIMELINE", key.c_str(), out, false) != 0;
}

// The point is stored as the first two numbers of a rectangle entry.
void ReadPoint(const std::string& key, POINT& out) {
    RECT r{};
    if (ReadWithVariant(key, &r)) out = POINT{r.left, r.top};
}

void ReadInt(const std::string& key, int32_t& out) {
    RECT r{};
    if (ReadWithVariant(key, &r)) out = r.left;
}

// Components outside 0..255 leave the default, as the skin colours do.
void ReadColour(const std::string& key, COLORREF& out) {
    // All three components must be in range, or the whole colour is left alone. Red goes into the
    // low byte: 255, 128, 0 becomes 0x0080FF.
    RECT r{};
    if (!ReadWithVariant(key, &r)) return;
    auto inByte = [](LONG v) { return v >= 0 && v <= 255; };
    if (inByte(r.left) && inByte(r.top) && inByte(r.right))
        out = static_cast<COLORREF>(r.left) | static_cast<COLORREF>(r.top) << 8 | static_cast<COLORREF>(r.right) << 16;
}

bool LoadBitmap(int kind, MarkerAppearance& entry) {
    // Read whole: a name too long for a path is refused, never cut into another name.
    const std::string name = ReadInstallSetting(kSkinFileSettingKind, "TIMELINE", Key("MarkerBitmap_%02d", kind).c_str(), "");
    // A kind without a picture name is valid and simply has no bitmap.
    if (name.empty()) return true;
    if (!IsPlainDataName(name)) {
        TraceLine("Timeline markers: \"%.80s\" is no file name of the skin's pictures\n", name.c_str());
        return false;
    }
    const std::string path = SelectSkinFile(config_paths::Join(GetProgramFolder(), std::string("Bitmaps/") + name));
    std::string found;
    auto bitmap = std::make_unique<CLayerDIB>();
    // Loads by the spelling found on disc, which may differ in case from the name in the skin
    // file.
    if (ProgramDataFileExists(path, &found) && LoadBmpFileInto(found, *bitmap)) {
        entry.bitmap = std::move(bitmap);
        return true;
    }
    ShowBitmapLoadError(path.c_str());
    return false;
}

}  // namespace

HRESULT LoadMarkerSkin() {
    if (g_loaded) return 0;
    // The readers leave a field untouched when its key is missing, so the defaults must be
    // restored before reading.
    for (MarkerAppearance& entry : g_table) entry = MarkerAppearance{};
    HRESULT result = 0;
    for (int kind = 0; kind < kMarkerKinds; ++kind) {
        MarkerAppearance& entry = g_table[kind];
        if (!LoadBitmap(kind, entry)) {
            result = E_FAIL;
            break;
        }
        ReadPoint(Key("MarkerOffset_%02d", kind), entry.offset);
        ReadInt(Key("MarkerPeak_%02d", kind), entry.peak);
        ReadPoint(Key("MarkerTextOffset_%02d", kind), entry.textOffset);
        ReadColour(Key("MarkerColor_%02d", kind), entry.colour);
        ReadColour(Key("MarkerColorHidden_%02d", kind), entry.hiddenColour);
        ReadInt(Key("MarkerRow_%02d", kind), entry.row);
        ReadInt(Key("MarkerTextHeight_%02d", kind), entry.textHeight);
    }
    g_loaded = true;
    ++g_generation;
    return result;
}

const MarkerAppearance& GetMarkerAppearance(int kind) {
    return g_table[kind >= 0 && kind < kMarkerKinds ? kind : 0];
}

int ReloadMarkerSkinHeight() {
    // The result is not needed: kind 1 may have its picture even when a later kind failed.
    LoadMarkerSkin();
    const CLayerDIB* bitmap = g_table[1].bitmap.get();
    return bitmap != nullptr ? bitmap->GetHeight() : 0;
}

void FreeMarkerBitmaps() {
    // Only the pictures go; offsets, colours and g_loaded stay as they are.
    for (MarkerAppearance& entry : g_table) entry.bitmap.reset();
    ++g_generation;
}

unsigned MarkerSkinGeneration() { return g_generation; }

void ForgetMarkerSkin() {
    FreeMarkerBitmaps();
    g_loaded = false;
}
