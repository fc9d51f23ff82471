/*
 * Reads dialog and menu sections into their design records. A dialog starts from its base template
 * and option mask, and the mask decides which groups follow: background, region, caption and
 * darkening. The caption keys and the region point list have readers of their own, which the
 * dialog reader calls with its folder or with a second INI file. Menus are simpler: their keys are
 * read without regard to option bits, optionally under a prefix, and take no base. Values that are
 * absent mostly leave the field as it was, so the order of copying and reading matters.
 */
#include "gui/templates/dialog_templates.h"

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/config/ini_file_reader.h"
#include "gui/controls/legacy_ini_support.h"
#include "gui/library/ini_reader_cache.h"
#include "gui/symbols/style_names.h"
#include "gui/templates/control_templates.h"
#include "gui/templates/template_families.h"

namespace {

// The limit excludes the terminator. Absent and empty values both come back empty, and the callers
// below treat that as "not given".
std::string DialogKeyValue(CQZIniFileReader* reader, const char* section, const std::string& key, size_t most) {
    std::vector<char> buffer(most + 1, '\0');
    if (reader->GetString(section, key.c_str(), "", buffer.data(), static_cast<DWORD>(buffer.size())) == 0) return {};
    return buffer.data();
}

// With prefix "menu" the key "flags" becomes "menu.flags"; a null prefix leaves it bare.
std::string Prefixed(const char* prefix, const char* key) {
    return prefix != nullptr ? std::string(prefix) + "." + key : std::string(key);
}

}  // namespace

void* NewDialogDesign() { return new QZDialogDesignRecord(); }
void CopyDialogDesign(void* target, const void* source) {
    *static_cast<QZDialogDesignRecord*>(target) = *static_cast<const QZDialogDesignRecord*>(source);
}
void DeleteDialogDesign(void* record) { delete static_cast<QZDialogDesignRecord*>(record); }

// Answers whether one of the keys tested below was found; fields without a key keep their value.
// The prefix is required here, unlike for menus.
bool ReadCaptionKeys(QZCaptionFontRequest* request, const std::string& folder, CQZIniFileReader* reader,
                     const char* section, const char* prefix) {
    if (request == nullptr || reader == nullptr || section == nullptr || prefix == nullptr) return false;
    bool any = false;
    std::string value;
    auto key = [&](const char* name) { return std::string(prefix) + "." + name; };
    // Leaves the text in the shared value, which the next call overwrites, so each block must use
    // it before testing another key.
    auto present = [&](const char* name) {
        value = DialogKeyValue(reader, section, key(name), kSkinValueMax);
        return !value.empty();
    };
    if (present("flags")) {
        request->mode = ParseSymbolicValue(value.c_str(), 0);
        any = true;
    }
    if (present("path")) {
        const std::string joined = folder + value;
        // The folder is put in front as it is, so it has to end with a slash. A path that does not
        // fit with its terminator is not cut: the earlier font path stays, though the key still
        // counts as found.
        if (joined.size() < sizeof request->fontPath) CopyTextCut(request->fontPath, sizeof request->fontPath, joined.c_str());
        any = true;
    }
    for (auto [name, field] : {std::pair{"fontcolor", &request->activeColor},
                               std::pair{"inactivecolor", &request->inactiveColor},
                               std::pair{"background", &request->backgroundColor}}) {
        if (present(name)) {
            ParseColorText(value.c_str(), field);
            any = true;
        }
    }
    // The ID and the height default to the current values and do not affect the answer, so a
    // section with only these two gives false.
    request->captionId = ReadIniInt(reader, section, key("ID").c_str(), request->captionId);
    request->textHeight = ReadIniInt(reader, section, key("height").c_str(), request->textHeight);
    if (present("position")) {
        // Only the left and top of the parsed rectangle are used, as the text position.
        RECT r{};
        ParseRectText(value.c_str(), &r);
        request->textX = r.left;
        request->textY = r.top;
        any = true;
    }
    if (present("area")) {
        ParseRectText(value.c_str(), &request->backgroundRect);
        any = true;
    }
    if (ReadPlacementKeys(&request->backgroundPlacement, reader, section, key("generic").c_str())) any = true;
    return any;
}

// Appends to the text, so the caller clears it first. The values are joined without a separator
// and must bring their own.
void ReadRegionPointList(CQZIniFileReader* regionFile, std::string* text) {
    if (regionFile == nullptr || text == nullptr) return;
    int missing = 0;
    // The ten missing numbers are counted in total, not in a row, so gaps are tolerated. With
    // points 0 to 4 and 6 present, number 5 and numbers 7 to 15 are missing, and the search ends
    // after 15.
    for (int n = 0; missing < 10; ++n) {
        const std::string value = DialogKeyValue(regionFile, "REGION1", "regionPoint" + std::to_string(n), 10239);
        if (value.empty()) ++missing;
        else *text += value;
    }
}

bool ReadDialogTemplate(CQZIniFileReader* reader, const char* section, void* record,
                        CQZControlTemplateCacheEntry* entry) {
    if (reader == nullptr || section == nullptr || record == nullptr || entry == nullptr ||
        GetStringAndIntTable() == nullptr) {
        return false;
    }
    auto& d = *static_cast<QZDialogDesignRecord*>(record);
    d.background = entry->GetDIB(section, "backgroundDialogDib", "dibStandard");
    d.region = entry->GetDIB(section, "regionDialogDib", "dibStandard");
    // Overwrites the whole record when a base is found, so the mask and the keys below must be
    // read after it to refine the inherited values.
    const bool resolved = entry->CopyBaseTemplate(section, "CQZ_BeautyDialog", record);
    d.mask = ReadIniOptions(reader, section, "options", "optionsToAdd", "optionsToRemove", d.mask);
    if (d.mask & QZBDLG_OPT_INIT) {
        d.flags = ReadIniFlags(reader, section, "flags", d.flags);
        d.backgroundColor = ReadIniColor(reader, section, "backgroundColor", d.backgroundColor);
    }
    if (d.mask & QZBDLG_OPT_PREINITGENERIC) {
        // The single "generic." keys are tried only when the placement reader finds nothing under
        // "background"; this path also fixes the quality at 1.
        if (!ReadPlacementKeys(&d.generic, reader, section, "background")) {
            // An absent key keeps the field; a present one is converted to the field's own type,
            // which differs between the callers.
            auto symbol = [&](const char* key, auto& field) {
                const std::string value = DialogKeyValue(reader, section, key, kSkinValueMax);
                if (!value.empty()) {
                    field = static_cast<std::remove_reference_t<decltype(field)>>(ParseSymbolicValue(value.c_str(), 0));
                }
            };
            symbol("generic.Type", d.generic.type);
            ReadIniRect(reader, section, "generic.Borders", &d.generic.borders, d.generic.borders);
            symbol("generic.Tile", d.generic.centerMode);
            symbol("generic.TileLeft", d.generic.leftMode);
            symbol("generic.TileTop", d.generic.topMode);
            symbol("generic.TileRight", d.generic.rightMode);
            symbol("generic.TileBottom", d.generic.bottomMode);
            d.generic.quality = 1;
        }
    }
    if (d.mask & QZBDLG_OPT_BACKGROUNDDIB) {
        ReadIniRect(reader, section, "backgroundplacement", &d.backgroundRect, d.backgroundRect);
    }
    if (d.mask & QZBDLG_OPT_REGIONDIB) ReadPlacementKeys(&d.regionPlacement, reader, section, "regionDIB");
    if (d.mask & QZBDLG_OPT_REGIONCORNERS) {
        // Starts from zero instead of the inherited size, so a section with this option has to
        // give its corners itself.
        POINT corners{0, 0};
        ReadIniPoint(reader, section, "regionCorners", &corners, POINT{0, 0});
        d.cornerWidth = corners.x;
        d.cornerHeight = corners.y;
    }
    if (d.mask & QZBDLG_OPT_REGIONPOINTS) {
        const std::string value = DialogKeyValue(reader, section, "regionPoints", 10239);
        if (!value.empty()) {
            std::string text = value;
            std::string folder = entry->Folder();
            // Without this slash the file name would run into the folder's last part.
            if (!folder.empty() && folder.back() != '/') folder += '/';
            // The value is first tried as the name of an INI file in the template folder. If it
            // opens, its points replace the text; otherwise the value itself is parsed as the
            // point list.
            if (auto file = GetCachedIniFileReader((folder + value).c_str())) {
                text.clear();
                ReadRegionPointList(file.get(), &text);
            }
            ParsePointRecords(text.c_str(), &d.regionPoints);
        }
    }
    if (d.mask & QZBDLG_OPT_CAPTIONFONT) {
        // Set after the base copy, so the caption draws on the same bitmap as the dialog record
        // itself.
        d.caption.background = d.background;
        ReadCaptionKeys(&d.caption, entry->Folder(), reader, section, "caption");
    }
    if (d.mask & QZBDLG_OPT_CAPTIONBARHEIGHT) {
        d.captionBarHeight = ReadIniInt(reader, section, "captionbar", d.captionBarHeight);
    }
    if (d.mask & QZBDLG_OPT_DARKEN_SURFACE) {
        // The field holds one byte, so the cast keeps the low eight bits: 200 stays 200, 300 would
        // become 44.
        d.targetAlpha = static_cast<uint8_t>(ReadIniInt(reader, section, "darkensurface.targetAlpha", d.targetAlpha));
        d.blendInDuration = ReadIniInt(reader, section, "darkensurface.blendInDuration", d.blendInDuration);
        d.blendInDelay = ReadIniInt(reader, section, "darkensurface.blendInDelay", d.blendInDelay);
        d.blendOutDuration = ReadIniInt(reader, section, "darkensurface.blendOutDuration", d.blendOutDuration);
        d.blendOutDelay = ReadIniInt(reader, section, "darkensurface.blendOutDelay", d.blendOutDelay);
        d.darkenColor = ReadIniColor(reader, section, "darkensurface.blendColor", d.darkenColor);
    }
    return resolved;
}

void* NewMenuDesign() { return new QZMenuDesign(); }
void CopyMenuDesign(void* target, const void* source) {
    *static_cast<QZMenuDesign*>(target) = *static_cast<const QZMenuDesign*>(source);
}
void DeleteMenuDesign(void* record) { delete static_cast<QZMenuDesign*>(record); }

// The prefix lets a menu design share a section with other keys. Fields are filled from their
// current values, so the caller must pass an initialised record.
bool ReadMenuTemplate(CQZIniFileReader* reader, const char* section, const char* prefix, QZMenuDesign* m) {
    if (reader == nullptr || section == nullptr || m == nullptr) return false;
    auto key = [&](const char* name) { return Prefixed(prefix, name); };
    const std::string options = DialogKeyValue(reader, section, key("options"), kSkinValueMax);
    // A present value replaces the options completely; there are no keys here to add or remove
    // single bits.
    if (!options.empty()) m->options = ParseSymbolicValue(options.c_str(), 0);
    m->flags = ReadIniFlags(reader, section, key("flags").c_str(), m->flags);
    ReadIniRect(reader, section, key("ItemMargins").c_str(), &m->itemMargins, m->itemMargins);
    m->textHeight = ReadIniInt(reader, section, key("TextHeight").c_str(), m->textHeight);
    m->selectedTextHeight = ReadIniInt(reader, section, key("SelTextHeight").c_str(), m->selectedTextHeight);
    for (auto [name, field] :
         {std::pair{"TextColor", &m->textColor}, std::pair{"SelTextColor", &m->selectedTextColor},
          std::pair{"BkgColor", &m->backgroundColor}, std::pair{"SelBkgColor", &m->selectedBackgroundColor},
          std::pair{"HeadColor", &m->headlineColor}, std::pair{"HeadTextColor", &m->headlineTextColor},
          std::pair{"HeadULColor", &m->headlineUnderlineColor}, std::pair{"DefaultItemColor", &m->defaultItemColor},
          std::pair{"SelDefaultItemColor", &m->selectedDefaultItemColor}}) {
        *field = ReadIniColor(reader, section, key(name).c_str(), *field);
    }
    for (auto [name, font] : {std::pair{"font", &m->font}, std::pair{"fontSelected", &m->selectedFont},
                              std::pair{"fontHeadline", &m->headlineFont}, std::pair{"fontDefault", &m->defaultItemFont}}) {
        const std::string k = key(name);
        // Built on the prefixed key, so prefix "menu" gives "menu.font" and
        // "menu.font.alternative".
        const std::string alternative = k + ".alternative";
        ReadFontWithAlternative(font, reader, section, k.c_str(), alternative.c_str());
    }
    return true;
}

// Gives the menu reader the signature of the class table. It refers to no other template, so it
// answers true and the resolution passes never read a menu section again.
bool ReadMenuTemplateSection(CQZIniFileReader* reader, const char* section, void* record,
                             CQZControlTemplateCacheEntry*) {
    ReadMenuTemplate(reader, section, nullptr, static_cast<QZMenuDesign*>(record));
    return true;
}
