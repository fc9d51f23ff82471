/*
 * Turns the active skin number into file and key names, and changes that number when the user
 * picks a skin command. For a file, VariantPath builds the variant name and ProgramDataFileExists
 * decides whether it is used; when it does not exist, SelectSkinFile hands back the path it was
 * given. The number is held behind GetSkinNumber and SetSkinNumber, so InitSkinNumber must run
 * before lookups can follow the stored choice. The one state kept here is the cached count of
 * background pictures.
 */
#include "app/skin/skin_variants.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/skin/program_data_lookup.h"
#include "core/config/config_manager_paths.h"
#include "core/config/program_folders.h"
#include "core/log/logger.h"
#include "engine/video/bitmaps/qz_dib.h"
#include "platform/afx/gdi_objects.h"

namespace {

// The read-only installation settings beside the program ("install.cfg").
constexpr uint32_t kInstallCfgKind = 0x03u << 16 | 1u;

// -1 means "not counted yet"; 0 cannot mark that, because a folder without backgrounds gives a
// count of 0.
std::atomic<int> g_backgroundCount{-1};

// Strictly less, since the terminating zero takes a byte too: a 260-byte buffer holds at most 259
// characters.
bool Fits(const std::string& text, size_t size) { return size > 0 && text.size() < size; }

// Copies the whole text or leaves an empty string, because a path cut short could name another
// file.
void Store(char* out, size_t size, const std::string& text) {
    if (out == nullptr || size == 0) return;
    if (!Fits(text, size)) {
        out[0] = '\0';
        return;
    }
    std::memcpy(out, text.c_str(), text.size() + 1);
}

bool IsRooted(const std::string& path) { return !path.empty() && (path[0] == '/' || path[0] == '\\'); }

// The variant path, or empty when it would not fit a path field.
std::string VariantPath(const std::string& written, bool useProgramFolder) {
    std::string path = written;
    // With one kind of separator, the search for the last '/' also finds the folder of a path
    // written with backslashes.
    std::replace(path.begin(), path.end(), '\\', '/');
    const size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Searched in the name alone, so a dot in a folder such as "qzgui.4.0" is not taken for the
    // start of an extension.
    const size_t dot = name.rfind('.');
    std::string title = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    if (useProgramFolder && !IsRooted(folder)) folder = config_paths::Join(GetProgramFolder(), folder);
    const int32_t number = GetSkinNumber();
    // With number 1, "Bitmaps/StoryboardBkg.bmp" becomes "Bitmaps/StoryboardBkg_skin01.bmp".
    if (number != 0 && number != -1) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "_skin%02d", static_cast<int>(number));
        title += suffix;
    }
    return folder + title + extension;
}

}  // namespace

int GetDefaultSkinNumber() {
    const std::string text = ReadInstallSetting(kInstallCfgKind, "install", "skin", "default");
    if (text.empty() || text == "default") return 0;
    // Text that does not start with a number gives 0, so an unknown word selects the default look
    // as well.
    return std::atoi(text.c_str());
}

void InitSkinNumber(const int32_t* storedSetting) {
    // A stored 0 counts as a choice; the installation default is read just for a null pointer.
    SetSkinNumber(storedSetting != nullptr ? *storedSetting : GetDefaultSkinNumber());
}

std::string SkinVariantKeyFor(const char* key, int32_t number) {
    std::string result = key != nullptr ? key : "";
    // File names leave out the suffix for 0 and -1, keys for 0 and all negative numbers.
    if (number > 0) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%s%02d", "_SKIN", static_cast<int>(number));
        result += suffix;
    }
    return result;
}

std::string SkinVariantKey(const char* key) { return SkinVariantKeyFor(key, GetSkinNumber()); }

int MakeSkinFileName(char* out, size_t size, const char* path, bool useProgramFolder, bool mustExist) {
    if (out == nullptr || size == 0) return 0;
    out[0] = '\0';
    if (path == nullptr) return 0;
    const std::string variant = VariantPath(path, useProgramFolder);
    if (!Fits(variant, size)) {
        TraceLine("MakeSkinFileName: \"%s\" does not fit a path\n", variant.c_str());
        return 0;
    }
    if (!mustExist) {
        Store(out, size, variant);
        return 1;
    }
    std::string found;
    if (!ProgramDataFileExists(variant, &found) || !Fits(found, size)) {
        // The buffer receives the name that was looked for although the answer is 0, so callers
        // must test the answer, not the buffer.
        Store(out, size, variant);
        return 0;
    }
    Store(out, size, found);
    return 1;
}

void SelectSkinFile(char* path, size_t size) {
    if (path == nullptr || GetSkinNumber() == 0) return;
    // A separate buffer, because a failed lookup also writes to its output and would overwrite the
    // caller's path.
    char variant[kSkinPathSize];
    if (MakeSkinFileName(variant, sizeof variant, path, true, true) != 0 && Fits(variant, size))
        Store(path, size, variant);
}

std::string SelectSkinFile(const std::string& path) {
    if (GetSkinNumber() == 0) return path;
    char variant[kSkinPathSize];
    return MakeSkinFileName(variant, sizeof variant, path.c_str(), true, true) != 0 ? std::string(variant) : path;
}

std::string MainFrameBackgroundName(int n) {
    if (n == 0) return "Bitmaps/MainFrameBkg.BMP";
    char name[64];
    std::snprintf(name, sizeof name, "Bitmaps/MainFrameBkg_Skin%02d.BMP", n);
    return name;
}

bool HasMainFrameBackground(int n) {
    return ProgramDataFileExists(config_paths::Join(GetProgramFolder(), MainFrameBackgroundName(n)));
}

int GetSkinBackgroundCount() {
    int count = g_backgroundCount.load();
    if (count >= 0) return count;
    count = 0;
    for (int n = 0; n < kSkinBackgroundVariants; ++n)
        if (HasMainFrameBackground(n)) ++count;
    // Stored once after the loop, so another thread cannot read a half-finished count. Pictures
    // added later are not seen until ForgetSkinBackgroundCount.
    g_backgroundCount.store(count);
    return count;
}

void ForgetSkinBackgroundCount() { g_backgroundCount.store(-1); }

const char* GetExplorerImagesPath(bool large, char* out, size_t size) {
    if (out == nullptr || size == 0) return nullptr;
    const std::string name =
        std::string("Bitmaps/qzgui.4.0/explorer/ImagesExplorer") + (large ? "Large" : "") + ".bmp";
    std::string path = config_paths::Join(GetProgramFolder(), name);
    // Without a variant file the path comes back unchanged, so the one existence test below serves
    // both forms.
    if (GetSkinNumber() > 0) path = SelectSkinFile(path);
    std::string found;
    if (!ProgramDataFileExists(path, &found) || !Fits(found, size)) {
        out[0] = '\0';
        return nullptr;
    }
    Store(out, size, found);
    return out;
}

bool LoadExplorerImages(CBitmap* bitmap, bool large) {
    if (bitmap == nullptr) return false;
    char path[kSkinPathSize];
    if (GetExplorerImagesPath(large, path, sizeof path) == nullptr) return false;
    CQZ_DIB picture;
    if (picture.LoadFile(path) == 0 || picture.GetHeader() == nullptr || picture.GetBits() == nullptr) return false;
    HDC screen = GetDC(nullptr);
    HBITMAP made = CreateDIBitmap(screen, &picture.GetHeader()->bmiHeader, CBM_INIT, picture.GetBits(),
                                  picture.GetHeader(), DIB_RGB_COLORS);
    // Released before the result is tested, so the failure path gives the screen context back too.
    ReleaseDC(nullptr, screen);
    if (made == nullptr) return false;
    // The old picture goes only once the new one exists, so a failed load leaves the object as it
    // was. It must go before Attach, which takes over a new handle.
    bitmap->DeleteObject();
    return bitmap->Attach(made);
}

bool RunSkinCommand(UINT id, ISkinCommandHost& host) {
    if (id < kSkinCommandFirst || id > kSkinCommandLast) return false;
    if (!host.HasUnsavedProjects()) {
        host.ShowRestartHint();
    } else {
        const int answer = host.AskSaveBeforeRestart();
        if (answer != 1 && answer != 2) return false;
        host.SwitchToEditScreen();
        if (answer == 1) {
            // A failed save stops here, before the number changes, so the current skin stays
            // active.
            if (!host.SaveDiscProject()) return false;
        } else {
            host.MarkProjectsSaved();
        }
    }
    // The range test above lets through 34832 to 34841, which gives 0 to 9: command 34833 is
    // variant 1.
    const int32_t number = std::clamp<int32_t>(static_cast<int32_t>(id - kSkinCommandFirst), 0, 20);
    if (number == GetSkinNumber()) return false;
    const std::string text = host.CommandText(id);
    // The part after the line feed is recorded: "Use the dark look\nDark" records "Dark". Text
    // without a line feed, or with nothing after it, records nothing.
    const size_t lineFeed = text.find('\n');
    if (lineFeed != std::string::npos && lineFeed + 1 < text.size())
        host.RecordFeatureUse("MAINFRAME_SKINS", text.substr(lineFeed + 1));
    // Set before the restart and kept when the restart fails, which is why the answer is true in
    // both cases.
    SetSkinNumber(number);
    if (!host.Restart()) TraceLine("The skin change waits for the next start: the restart failed\n");
    return true;
}

bool IsSkinCommandChecked(UINT id) {
    const int32_t number = GetSkinNumber();
    // Negative numbers are handled apart, since the cast to UINT would wrap them to huge values.
    const UINT checked = number < 0 ? kSkinCommandFirst : kSkinCommandFirst + static_cast<UINT>(std::min(number, 20));
    return id == checked;
}
