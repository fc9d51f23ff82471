#pragma once
// The skinned dialog of the older control set: a dialog whose background,
// caption and close button (and the controls on it) are drawn from a few
// whole-dialog JPEG pictures, one per visual state, described by one section
// of a skin INI file in a folder below the program's data folder.
//
// Every key is read from the INI file when it is needed, painting and hit
// testing included (through the shared INI reader cache when the program has
// one); only the state pictures are kept, a picture that failed as null so
// that it is not tried again. A key that is missing is looked for again with
// its dot-separated parts replaced by "*" (GetSkinValue), so a skin can give
// one value to a property of every control ("*.color") or to every property
// of one control ("ok.*").

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/video/bitmaps/cdib.h"
#include "gui/widgets/skin_dialog/skin_control_logic.h"
#include "platform/afx/dialog.h"
#include "platform/desktop/controls.h"
#include "platform/gdi/gdi.h"

// Coordinate spaces of the conversions.
inline constexpr int SKIN_SPACE_SCREEN = 0;
inline constexpr int SKIN_SPACE_DIALOG_WINDOW = 1;
inline constexpr int SKIN_SPACE_DIALOG_CLIENT = 2;
inline constexpr int SKIN_SPACE_CONTROL_WINDOW = 3;
inline constexpr int SKIN_SPACE_CONTROL_CLIENT = 4;
inline constexpr int SKIN_SPACE_SKIN = 5;

// Private messages of the skinned controls: the skin name (wParam characters
// at most into the buffer lParam; answers 1) and the edits' frame recalculation.
inline constexpr UINT WM_SKIN_GET_NAME = vidcraft::skin::kSkinNameMessage;
inline constexpr UINT WM_SKIN_REAPPLY_FRAME = vidcraft::skin::kSkinEditAppliedMessage;

// Flags of SetSkin.
inline constexpr uint32_t kSkinEraseBackground = 0x1;
inline constexpr uint32_t kSkinSizeToSkin = 0x2;
inline constexpr uint32_t kSkinClientFromSkin = 0x4;

// The default of every key lookup; a lookup answering it found nothing.
inline constexpr const char* kSkinMissingValue = "hasdfghalasdf";
inline constexpr int kSkinMaxKeyParts = 16;
inline constexpr size_t kSkinMaxKeyLength = 255;
inline constexpr uint32_t kLayoutOptionEmbedded = 0x1;  // LAYOUT_OPT_EMBEDDED

// What the dialog asks of the program above it to keep floating windows
// below itself. Until the program installs its answers, the layout has no
// options and there are no such windows, so nothing is moved.
class ISkinDialogServices {
public:
    virtual ~ISkinDialogServices() = default;
    virtual int32_t GetLayoutOptions() { return 0; }
    virtual HWND GetMainGraphicsWindow() { return nullptr; }
    virtual HWND GetExplorerLayoutWindow() { return nullptr; }
};
ISkinDialogServices& SkinDialogServices();
// Null restores the defaults; the caller keeps ownership.
void SetSkinDialogServices(ISkinDialogServices* services);

// What a skinned control tells the dialog about itself: its layout group's
// offset, the state picture it draws with and its drawing.
class ISkinControl {
public:
    virtual ~ISkinControl() = default;
    virtual POINT GetShapeOffset() { return POINT{0, 0}; }
    // 0 to 4 (CSkinDialog::TSkinDialogBitmap); a null item stands for the whole control.
    virtual int GetStateIndex(const DRAWITEMSTRUCT* item) = 0;
    // The area of the state picture under the item's rectangle (given in `space`).
    virtual void DrawSkin(const DRAWITEMSTRUCT& item, int space) = 0;
};

// The candidate keys tried for a missing key, in order (empty for a key
// without parts). Parts beyond the 16th and characters beyond the 255th are
// not looked at.
std::vector<std::string> SkinWildcardKeys(const std::string& key);
// Value parsers of the skin formats (exposed for the fuzz target).
// "%d,%d,%d,%d" into the fields in order; fields not present keep theirs.
void ParseSkinRectValues(const std::string& value, RECT* record);
// "%d,%d,%d" as red, green, blue (each cut to 8 bits); a missing part is 255.
COLORREF ParseSkinColor(const std::string& value);
// Fourteen numbers and the face name; fields not present stay 0. False for an empty value.
bool ParseSkinFont(const std::string& value, LOGFONT* font);

class CSkinDialog : public CDialog {
    DECLARE_DYNAMIC(CSkinDialog)
public:
    enum TSkinDialogBitmap : int { kBack = 0, kFocus = 1, kOn = 2, kOnFocus = 3, kDisabled = 4, kStateCount = 5 };

    CSkinDialog() = default;
    explicit CSkinDialog(UINT templateId, CWnd* parent = nullptr) : CDialog(templateId, parent) {}
    ~CSkinDialog() override;

    // Called by the derived dialog's constructor, before the window exists.
    void SetSkin(const char* folder, uint32_t flags, const char* iniFile, const char* section);
    const std::string& SkinFolder() const { return folder_; }
    uint32_t SkinFlags() const { return flags_; }
    const std::string& SkinSection() const { return section_; }

    // The program's data folder, then the skin folder, then the INI file.
    std::string GetSkinIniPath() const;
    // The value of the key (its wildcard forms when it is missing), else "".
    std::string GetSkinValue(const std::string& key) const;
    void ReadSkinRectValues(const std::string& key, RECT* record) const;
    // A stored rectangle "left,top,width - 1,height - 1"; the default when missing.
    RECT GetSkinRect(const std::string& key, const RECT& def) const;
    COLORREF ReadSkinColor(const std::string& key) const;
    // False when the key has no value; else the font, "TOVEK_FONT" replaced
    // by the program's font and scaled to 96 pixels per inch when asked.
    bool ReadSkinFont(const std::string& key, LOGFONT* font) const;
    // The cached state picture, loaded on the first call; null when missing
    // or damaged (and remembered so).
    CDIB* GetStateBitmap(int index);
    // The "dlg.dib" rectangle of the back picture (the whole picture), or
    // empty without one.
    RECT SkinClientRect();

    POINT ConvertPoint(CWnd* control, POINT point, int from, int to);
    RECT ConvertRect(CWnd* control, const RECT& rect, int from, int to);

    void KeepWindowBelow(HWND window);
    void KeepFloatingWindowsBelow();

    BOOL OnInitDialog() override;
    void DrawNonClientArea(int state, HDC dc);

    // How many state pictures were tried to load (for tests and measuring).
    int PictureLoads() const { return pictureLoads_; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::string ReadRaw(const std::string& key, bool* present) const;
    bool OnEraseBackground(HDC dc);
    void CalcClientArea(RECT* window);
    LRESULT HitTest(POINT screen);
    void PostClose();
    // The "dlg.nc.dib" or "dlg.dib" rectangle with the given default.
    RECT SkinArea(const char* key, const RECT& def) const;
    RECT WholeBack();

    std::string folder_;
    std::string iniFile_;
    std::string section_;
    uint32_t flags_ = 0;
    std::map<int, std::unique_ptr<CDIB>> pictures_;
    int pictureLoads_ = 0;
};

// The skinned dialog that owns the window, or null (a control's parent).
CSkinDialog* SkinParentOf(HWND control);
