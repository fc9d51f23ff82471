#pragma once
// The title editor's list of title templates: one group row per folder of
// the title folder (scanned depth first, links not followed) and one row per
// ".tfx"/".cfx" template with a 48 x 36 thumbnail from the folder's "Icons"
// sub-folder; the row texts come from "translation.ini" and the template's
// RIFF subject text. Activating a template row checks the template's
// minimum length ("presetinfo.ini") before the editor loads it.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/video/title_ui/title_tree_list.h"

struct PlayListEntry;
struct ProjektInfo;

// Look of the list, from the editor's skin INI section "initialization".
struct TitleTemplateLook {
    int32_t heightGroup = 26;
    int32_t heightTitle = 44;
    int32_t vfaderWidth = 17;
    uint32_t textColourGroup = 0xF6F6F6;
    uint32_t textColourTitle = 0x81746C;
    uint32_t textColourTitleSelected = 0x92D6FF;
    uint32_t backgroundColour = 0x000000;
    std::string fontFace = "Arial";
    int32_t fontHeight = 14;
    int32_t fontWeight = 700;
    int32_t fontCharset = 0;
    RECT iconMargins{8, 2, 8, 2};
    int32_t iconWidth = 48;
    int32_t iconHeight = 36;
};
// Keys "qztlc_preset_..." of section "initialization": heights and widths as
// numbers, colours as numbers ("0x" hexadecimal or decimal, 0x00BBGGRR),
// "qztlc_preset_font" as "face,height,weight,charset", margins and icon size
// as "left,top,right,bottom" (the icon size stored as width and height).
// Missing or malformed values keep the defaults; so does a missing file.
TitleTemplateLook ReadTitleTemplateLook(const std::string& skinIniPath);

// The RIFF subject text ("ISBJ" of LIST "INFO") of a file; empty without one.
std::string ReadTemplateSubject(const std::string& path);

// The editor's length handling shared with the list.
struct TemplateLengthState {
    int32_t remembered = -1;  // the title's length before a template first lengthened it
    bool lengthened = false;
};

class TitleTemplateList {
public:
    explicit TitleTemplateList(TitleTemplateLook look = {}) : look_(std::move(look)) {}

    // Makes and configures the control over the placeholder's rectangle
    // (dialog coordinates); `scrollBarHeight` is the horizontal scroll bar's.
    // False when no control can be made or there is no placeholder; a
    // placeholder of no width or height leaves the areas unset.
    bool Create(const RECT* placeholder, int32_t scrollBarHeight = 17);
    bool Created() const { return control_ != nullptr; }
    TitleTreeList* Control() { return control_.get(); }
    const TitleTemplateLook& Look() const { return look_; }

    // Lists the templates of `folder` and its sub-folders; the row of
    // `selectedPath` (compared without case) is selected and scrolled into
    // view. Then the thumbnails are loaded.
    void Fill(const std::string& folder, const std::string& selectedPath);
    const TreeListImages* Images(bool selected) const { return selected ? selectedImages_.get() : normalImages_.get(); }

    // Notification 28.
    int32_t RowHeight(HTLITEM item) const;
    // The template path of a template row; null for a group row or no item.
    const std::string* TemplatePath(HTLITEM item) const;
    // Notification 4 on a group row: its expansion toggles (true).
    bool ToggleGroup(HTLITEM item);

    // The template's minimum length against the title's length: may ask
    // "TtlLengthHint" and lengthen the title, or give back the length an
    // earlier template added. False when the template is refused.
    static bool CheckMinimumLength(const std::string& templatePath, PlayListEntry* ple, ProjektInfo* pi,
                                   TemplateLengthState& state);

    // Frees the item data and the control.
    void Destroy();

private:
    void LoadThumbnails();

    TitleTemplateLook look_;
    std::unique_ptr<TitleTreeList> control_;
    std::unique_ptr<TreeListImages> normalImages_, selectedImages_;
};
