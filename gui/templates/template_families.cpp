#include "gui/templates/template_families.h"

#include <cstdio>
#include <string>
#include <type_traits>

#include "core/config/ini_file_reader.h"
#include "engine/video/bitmaps/blend_functions.h"
#include "gui/controls/legacy_ini_support.h"
#include "gui/library/library_settings.h"
#include "gui/library/skin_values.h"
#include "gui/text/text_formats.h"
#include "gui/windows/dialog_font.h"

namespace {

std::string Key(const char* prefix, const char* name) { return std::string(prefix) + "." + name; }

bool Present(CQZIniFileReader* reader, const char* section, const std::string& key, std::string* value) {
    char buffer[kSkinValueMax + 1] = {};
    if (reader->GetString(section, key.c_str(), "", buffer, sizeof buffer) == 0) return false;
    *value = buffer;
    return true;
}

template <typename Field>
void ReadInteger(CQZIniFileReader* reader, const char* section, const std::string& key, Field& field) {
    std::string value;
    if (Present(reader, section, key, &value)) field = static_cast<Field>(ReadIniInt(reader, section, key.c_str(), 0));
}

// A symbolic field: 0, then the value, when its key is present.
template <typename Field>
void ReadSymbol(CQZIniFileReader* reader, const char* section, const std::string& key, Field& field) {
    std::string value;
    if (Present(reader, section, key, &value)) field = static_cast<Field>(ParseSymbolicValue(value.c_str(), 0));
}

}  // namespace

bool ReadFontKeys(LOGFONT* font, CQZIniFileReader* reader, const char* section, const char* prefix) {
    if (font == nullptr || reader == nullptr || section == nullptr || prefix == nullptr) return false;
    std::string face;
    if (!Present(reader, section, Key(prefix, "name"), &face)) return false;
    CopyTextCut(font->lfFaceName, sizeof font->lfFaceName, face.c_str());
    ReadInteger(reader, section, Key(prefix, "height"), font->lfHeight);
    ReadInteger(reader, section, Key(prefix, "weight"), font->lfWeight);
    ReadInteger(reader, section, Key(prefix, "width"), font->lfWidth);
    ReadInteger(reader, section, Key(prefix, "escapement"), font->lfEscapement);
    ReadInteger(reader, section, Key(prefix, "orientation"), font->lfOrientation);
    ReadInteger(reader, section, Key(prefix, "charset"), font->lfCharSet);
    if (font->lfCharSet == 0) font->lfCharSet = GetGuiLibraryCharset();
    ReadInteger(reader, section, Key(prefix, "precision"), font->lfOutPrecision);
    ReadInteger(reader, section, Key(prefix, "clip"), font->lfClipPrecision);
    ReadSymbol(reader, section, Key(prefix, "quality"), font->lfQuality);
    if (font->lfQuality == 5 && qzlibs::graphics::IsWindows2000()) font->lfQuality = 4;
    ReadSymbol(reader, section, Key(prefix, "family"), font->lfPitchAndFamily);
    ReadInteger(reader, section, Key(prefix, "underline"), font->lfUnderline);
    ReadInteger(reader, section, Key(prefix, "strikeout"), font->lfStrikeOut);
    ReadInteger(reader, section, Key(prefix, "italic"), font->lfItalic);
    return true;
}

bool ReadFontWithAlternative(LOGFONT* font, CQZIniFileReader* reader, const char* section, const char* key,
                             const char* alternativeKey) {
    if (font == nullptr || reader == nullptr || section == nullptr || key == nullptr) return false;
    LOGFONT first = *font;
    if (!ReadFontKeys(&first, reader, section, key)) return false;
    if (IsFontFaceUsable(first.lfFaceName)) {
        *font = first;
        return true;
    }
    LOGFONT second = *font;
    if (alternativeKey != nullptr && ReadFontKeys(&second, reader, section, alternativeKey)) {
        *font = second;
        return true;
    }
    *font = first;
    return false;
}

bool ReadPlacementKeys(QZBitmapPlacement* placement, CQZIniFileReader* reader, const char* section,
                       const char* prefix) {
    if (placement == nullptr || reader == nullptr || section == nullptr || prefix == nullptr) return false;
    bool any = false;
    std::string value;
    auto symbol = [&](const char* name, auto& field) {
        if (Present(reader, section, Key(prefix, name), &value)) {
            field = static_cast<std::remove_reference_t<decltype(field)>>(ParseSymbolicValue(value.c_str(), 0));
            any = true;
        }
    };
    auto rect = [&](const char* name, RECT& field) {
        if (Present(reader, section, Key(prefix, name), &value)) {
            ParseRectText(value.c_str(), &field);
            any = true;
        }
    };
    auto colour = [&](const char* name, auto& field) {
        if (Present(reader, section, Key(prefix, name), &value)) {
            COLORREF c = 0;
            ParseColorText(value.c_str(), &c);
            field = static_cast<std::remove_reference_t<decltype(field)>>(c);
            any = true;
        }
    };
    symbol("type", placement->type);
    symbol("flags", placement->flags);
    rect("source", placement->source);
    rect("inner", placement->inner);
    rect("borders", placement->borders);
    symbol("center", placement->centerMode);
    symbol("left", placement->leftMode);
    symbol("top", placement->topMode);
    symbol("right", placement->rightMode);
    symbol("bottom", placement->bottomMode);
    ReadInteger(reader, section, Key(prefix, "quality"), placement->quality);
    symbol("ROP", placement->rop);
    colour("transparency", placement->transparency);
    colour("centerColor", placement->centerColor);
    return any;
}

bool ReadTextFormatKeys(CQZTextFormat* format, CQZIniFileReader* reader, const char* section, const char* prefix) {
    if (format == nullptr || reader == nullptr || section == nullptr || prefix == nullptr) return false;
    LOGFONT font{};
    font.lfCharSet = GetGuiLibraryCharset();
    const std::string fontKey = Key(prefix, "font");
    const std::string alternative = fontKey + ".alternative";
    if (ReadFontWithAlternative(&font, reader, section, fontKey.c_str(), alternative.c_str())) format->SetLogFont(font);
    std::string value;
    if (Present(reader, section, Key(prefix, "color"), &value)) {
        COLORREF colour = 0;
        ParseColorText(value.c_str(), &colour);
        format->SetTextColor(colour);
    }
    if (Present(reader, section, Key(prefix, "offset"), &value)) {
        RECT r{};
        ParseRectText(value.c_str(), &r);
        format->SetMargins(r.left, r.top, r.right, r.bottom);
    }
    if (Present(reader, section, Key(prefix, "format"), &value)) format->SetDrawFlags(ParseSymbolicValue(value.c_str(), 0));
    return true;
}

bool ReadMultiFormatKeys(IQZMultipleTextFormat* formats, CQZIniFileReader* reader, const char* section,
                         const char* prefix) {
    if (formats == nullptr || reader == nullptr || section == nullptr || prefix == nullptr) return false;
    const char* states[] = {"default", "highlighted", "pressed", "disabled"};
    for (int variant = 0; variant < 4; ++variant) {
        CQZTextFormat working;
        for (int n = 1; n <= 7; ++n) {
            char entry[600];
            std::snprintf(entry, sizeof entry, "%s%02d.%s", prefix, n, states[variant]);
            const std::string indexKey = std::string(entry) + ".index";
            const int32_t index = ReadIniInt(reader, section, indexKey.c_str(), 0);
            if (index == 0) continue;
            ReadTextFormatKeys(&working, reader, section, entry);
            formats->SetFormat(static_cast<uint32_t>(index), variant, working.Clone());
        }
    }
    return true;
}

bool ReadIconAnimationKeys(QZIconAnimation* animation, CQZIniFileReader* reader, const char* section) {
    if (animation == nullptr || reader == nullptr || section == nullptr) return false;
    std::string value;
    if (Present(reader, section, "iconAnimation", &value)) {
        RECT r{};
        ParseRectText(value.c_str(), &r);
        animation->first = r.left;
        animation->second = r.top;
        animation->third = r.right;
        animation->fourth = r.bottom;
    }
    animation->cycles = ReadIniInt(reader, section, "iconAnimation.cycles", animation->cycles);
    return true;
}
