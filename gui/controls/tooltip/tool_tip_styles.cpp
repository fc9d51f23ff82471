/*
 * Turns sections of a style file into the colours, links, fonts and images of a tooltip entry.
 * Markup enters through SetToolTipEntryText, whose sink passes directives to the reader; the
 * reader fetches values through ReadText, which ReadNumbers builds on, and appends links and
 * images to the entry. Link pictures are cut out of three bitmaps held by one process-wide object,
 * or out of files a section names. A link must be appended before its font is set, because
 * SetLinkFont works on the entry's last link. Fonts live in a table, and links refer to them by
 * index.
 */
#include "gui/controls/tooltip/tool_tip_styles.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/config/config_manager_paths.h"
#include "core/config/ini_file_reader.h"
#include "engine/video/bitmaps/qz_dib.h"
#include "platform/text/utf8.h"

namespace {

// The leading signed decimal number of the text (0 without digits), clamped to 32 bits.
int ParseNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    // One sign at most is taken, so "+-5" stops at the second sign and gives 0, while "12px" gives
    // 12.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i++] - '0');
        // Capping after every digit keeps the next multiplication by ten well inside 64 bits,
        // however long the digit string is. The cap is one above the largest int, so that
        // -2147483648 can still be reached; without a minus sign, line by line below, it drops to
        // 2147483647.
        if (value > 0x80000000LL) value = 0x80000000LL;
    }
    if (negative) value = -value;
    if (value > 0x7FFFFFFFLL) value = 0x7FFFFFFFLL;
    return static_cast<int>(value);
}

// The part of the source inside the rectangle (clamped to it) as an image of its own.
std::shared_ptr<const CQZ_DIB> CopyPart(const CQZ_DIB& source, RECT part) {
    // The rectangle is a by-value copy, so clamping it leaves the caller's one alone. A part that
    // has no area after clamping gives null before an image is allocated.
    source.ClampRect(part);
    if (part.right <= part.left || part.bottom <= part.top) return nullptr;
    auto image = std::make_shared<CQZ_DIB>();
    if (!image->CopyFrom(source, &part) || !image->IsUsable()) return nullptr;
    return image;
}

// The width must be positive but the height only non-zero, so an image with a negative height
// passes too.
bool HasPixels(const std::shared_ptr<const CQZ_DIB>& image) {
    return image != nullptr && image->IsUsable() && image->GetWidth() > 0 && image->GetHeight() != 0;
}

}  // namespace

// ---- the shared link bitmaps ----

ToolTipLinkBitmaps& ToolTipLinkBitmaps::Shared() {
    static ToolTipLinkBitmaps bitmaps;
    return bitmaps;
}

// The hook and folder matter only to the call that does the loading; later calls just report on
// the images already held.
bool ToolTipLinkBitmaps::EnsureLoaded(const std::string& programFolder, const PathHook& hook) {
    if (!loaded_) {
        static const char* const kNames[3] = {"bitmaps/LnkU.bmp", "bitmaps/LnkH.bmp", "bitmaps/LnkD.bmp"};
        for (int state = 1; state <= 3; ++state) {
            // The order of the names follows the states: entry 0 is state 1 (plain), entry 1 is
            // state 2 (mover), entry 2 is state 3 (pressed).
            std::string path = config_paths::FindInFolderNoCase(programFolder, kNames[state - 1]);
            if (hook) hook(path, state);
            auto image = std::make_shared<CQZ_DIB>();
            // Counts attempts, so a file that fails to load is counted as well.
            ++fileLoads_;
            images_[state - 1] = image->LoadFile(path) && image->IsUsable() ? std::move(image) : nullptr;
        }
        // Set even when a file failed: its slot stays null and is not tried again until Free
        // clears the flag.
        loaded_ = true;
    }
    return HasPixels(images_[0]) && HasPixels(images_[1]) && HasPixels(images_[2]);
}

// Drops only this object's references. Links and static images hold parts copied by CopyPart, so
// they keep their pixels.
void ToolTipLinkBitmaps::Free() {
    for (auto& image : images_) image.reset();
    loaded_ = false;
}

std::shared_ptr<const CQZ_DIB> ToolTipLinkBitmaps::Image(int state) const {
    if (state < 1 || state > 3) return nullptr;
    return images_[state - 1];
}

// ---- the reader ----

ToolTipStyleReader::ToolTipStyleReader(CQZIniFileReader* styleFile, std::string programFolder)
    : styleFile_(styleFile), programFolder_(std::move(programFolder)) {}

// An empty value counts as missing. On failure the caller's text is left as it was, which
// AddGraphicLinkFromSection uses to carry a default name through.
bool ToolTipStyleReader::ReadText(CQZIniFileReader* file, const char* section, const char* key, size_t max,
                                  std::string* text) {
    file = File(file);
    if (file == nullptr || section == nullptr || key == nullptr) return false;
    // One byte more than the limit, for the terminating zero.
    std::vector<char> buffer(max + 1);
    const DWORD length = file->GetString(section, key, "", buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0 || buffer[0] == '\0') return false;
    // The reader cuts at a UTF-8 boundary inside the buffer.
    text->assign(buffer.data(), std::strlen(buffer.data()));
    return true;
}

// Splits at commas and fills all four places once the key has a value. "10,,7" gives 10, 0, 7, 0:
// the empty piece parses as 0 and the fourth place has no piece left. Numbers after the fourth are
// ignored.
int ToolTipStyleReader::ReadNumbers(CQZIniFileReader* file, const char* section, const char* key, int numbers[4]) {
    std::string text;
    if (!ReadText(file, section, key, kToolTipNumberTextMax, &text)) return 0;
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        if (start > text.size()) {
            numbers[i] = 0;
            continue;
        }
        const size_t comma = text.find(',', start);
        const std::string_view piece = std::string_view(text).substr(
            start, comma == std::string::npos ? std::string::npos : comma - start);
        numbers[i] = ParseNumber(piece);
        // One past the end marks the text as used up. After a trailing comma, start equals the
        // size instead, and the empty piece there reads as 0.
        start = comma == std::string::npos ? text.size() + 1 : comma + 1;
    }
    return 1;
}

// The result tells whether the key was found, not whether the colour was taken. "255,128" sets
// (255, 128, 0), while "256,0,0" returns 1 and changes nothing, so a caller must set its default
// colour beforehand.
int ToolTipStyleReader::ReadColor(CQZIniFileReader* file, const char* section, const char* key, COLORREF* colour) {
    int n[4] = {0, 0, 0, 0};
    if (!ReadNumbers(file, section, key, n)) return 0;
    for (int i = 0; i < 3; ++i) {
        if (n[i] < 0 || n[i] > 255) return 1;
    }
    if (n[3] != 0) return 1;
    if (colour != nullptr) *colour = RGB(static_cast<uint8_t>(n[0]), static_cast<uint8_t>(n[1]), static_cast<uint8_t>(n[2]));
    return 1;
}

int ToolTipStyleReader::ReadRect(const char* section, const char* key, RECT* rect, bool applyOffset) {
    int n[4] = {0, 0, 0, 0};
    if (!ReadNumbers(nullptr, section, key, n)) {
        if (rect != nullptr) *rect = RECT{0, 0, 1, 1};
        return 0;
    }
    if (applyOffset) {
        int offset[4] = {0, 0, 0, 0};
        // The offset moves both corners, so the size is kept: (10, 20, 30, 40) with an offset of
        // 5, 7 becomes (15, 27, 35, 47). A rectangle whose bottom is 0 or less stays as read.
        if (ReadNumbers(nullptr, section, "SectionOffset", offset) && (offset[0] != 0 || offset[1] != 0) &&
            n[3] > 0) {
            n[0] += offset[0];
            n[2] += offset[0];
            n[1] += offset[1];
            n[3] += offset[1];
        }
    }
    if (rect != nullptr) *rect = RECT{n[0], n[1], n[2], n[3]};
    return 1;
}

// A key that is missing leaves the tool's present value, so several sections can be applied one
// over another and the later one wins where both have a key. Colours go through the virtual
// ReadColor, so a derived reader can answer them differently.
void ToolTipStyleReader::ApplyStyleSection(const char* section, ToolTipEntry& tool, CQZIniFileReader* file) {
    file = File(file);
    int n[4];
    // The array starts uninitialised, so its numbers may be used only after this returns true;
    // ReadNumbers has then written all four.
    auto numbers = [&](const char* key) { return ReadNumbers(file, section, key, n) != 0; };
    ReadColor(file, section, "TT_BORDERCOLOR", &tool.borderColor);
    if (numbers("TT_BORDERSIZE")) tool.borderSize = n[0];
    if (numbers("TT_DWSTYLE")) tool.outlineStyle = n[0];
    // All four sides are replaced together: a value of "5" gives a left spacing of 5 and 0 for the
    // other three.
    if (numbers("TT_SPACING")) std::memcpy(tool.spacing, n, sizeof n);
    if (numbers("TT_FORCEDWIDTH")) tool.forcedWidth = n[0];
    if (numbers("TT_ROUNDED")) {
        tool.corner[0] = n[0];
        tool.corner[1] = n[1];
    }
    struct BandKeys {
        const char* prefix;
        ToolTipBand* band;
    };
    const BandKeys bands[3] = {{"TT_HR_", &tool.header}, {"TT_BR_", &tool.body}, {"TT_FR_", &tool.footer}};
    // The three bands share one set of key endings; the prefix picks the band, as in TT_HR_BGCOLOR
    // for the header.
    for (const BandKeys& b : bands) {
        const std::string p = b.prefix;
        ReadColor(file, section, (p + "BGCOLOR").c_str(), &b.band->background);
        ReadColor(file, section, (p + "FGCOLOR").c_str(), &b.band->foreground);
        ReadColor(file, section, (p + "BORDERCOLOR").c_str(), &b.band->borderColor);
        if (numbers((p + "ALIGNMENT").c_str())) b.band->alignment = n[0];
        if (numbers((p + "BORDERSIZE").c_str())) b.band->borderSize = n[0];
        if (numbers((p + "NUMOFLINES").c_str())) b.band->lines = n[0];
        if (numbers((p + "SPACING").c_str())) std::memcpy(b.band->spacing, n, sizeof n);
    }
}

// LNK_TEXT, when present, takes the place of the label from the markup. The link is built aside
// and appended only after its action has been read, so a false result leaves the tool unchanged.
bool ToolTipStyleReader::AddTextLinkFromSection(const char* section, const char* label, ToolTipEntry& tool,
                                                ToolTipFontTable& fonts, CQZIniFileReader* file) {
    file = File(file);
    ToolTipLink link;
    link.graphic = false;
    ReadColor(file, section, "LNK_PLAIN", &link.plainColor);
    ReadColor(file, section, "LNK_PRESS", &link.pressedColor);
    ReadColor(file, section, "LNK_MOVER", &link.moverColor);
    link.label = label != nullptr ? label : "";
    std::string text;
    if (ReadText(file, section, "LNK_TEXT", kToolTipLinkTextMax, &text)) link.label = text;
    int n[4] = {0, 0, 0, 0};
    // The flag key is required even for a link without action, which has to say 0. A flag other
    // than 0 also requires a non-empty LNK_ACTION.
    if (!ReadNumbers(file, section, "LNK_ACTIONFLAG", n)) return false;
    link.actionFlag = n[0];
    if (link.actionFlag != 0 && !ReadText(file, section, "LNK_ACTION", kToolTipLinkTextMax, &link.action)) {
        return false;
    }
    tool.links.push_back(std::move(link));
    std::string font;
    // Must follow the push_back, since SetLinkFont writes into the last link. A font that can't be
    // made leaves the link with font 0, the default.
    if (ReadText(file, section, "LNK_FONT", kToolTipFontSectionMax, &font)) SetLinkFont(font.c_str(), tool, fonts);
    return true;
}

std::shared_ptr<const CQZ_DIB> ToolTipStyleReader::LoadImage(const std::string& name) {
    if (name.empty() || name.size() > kToolTipImagePathMax) return nullptr;
    const std::string path = config_paths::FindInFolderNoCase(programFolder_, name);
    auto image = std::make_shared<CQZ_DIB>();
    if (!image->LoadFile(path) || !HasPixels(image)) return nullptr;
    return image;
}

// Placement and action are checked first, so a section lacking them costs no image loading. The
// same placement rectangle is then cut from the plain, pressed and mover bitmaps, and the link is
// appended only when all three parts have pixels.
bool ToolTipStyleReader::AddGraphicLinkFromSection(const char* section, const char* label, ToolTipEntry& tool,
                                                   ToolTipFontTable& fonts, CQZIniFileReader* file) {
    file = File(file);
    int placement[4] = {0, 0, 0, 0};
    if (!ReadNumbers(file, section, "LNK_PLACEMENT", placement)) return false;
    int n[4] = {0, 0, 0, 0};
    if (!ReadNumbers(file, section, "LNK_ACTIONFLAG", n)) return false;
    const int actionFlag = n[0];
    std::string action;
    if (actionFlag != 0 && !ReadText(file, section, "LNK_ACTION", kToolTipLinkTextMax, &action)) return false;

    // The result is not needed: a shared bitmap that failed may still be replaced by the section's
    // own file, and the pixel check further down decides.
    EnsureLinkBitmaps();
    ToolTipLinkBitmaps& shared = ToolTipLinkBitmaps::Shared();
    std::shared_ptr<const CQZ_DIB> plain = shared.Image(kToolTipLinkPlain);
    std::shared_ptr<const CQZ_DIB> pressed = shared.Image(kToolTipLinkPressed);
    std::shared_ptr<const CQZ_DIB> mover = shared.Image(kToolTipLinkMover);
    // Names longer than a path field are no names: the shared images stay.
    std::string plainName;
    // Reads one byte beyond the limit, so that a name cut at 260 bytes is still too long for
    // LoadImage, rather than being shortened to a name that might match another file.
    if (ReadText(file, section, "LNK_DIBPlain", kToolTipImagePathMax + 1, &plainName)) {
        if (auto image = LoadImage(plainName)) {
            plain = image;
            // Names fall back in a chain: pressed takes the plain name, mover takes the pressed
            // name. With only LNK_DIBPlain given, all three states use that file. A pressed or
            // mover file that doesn't load leaves the shared bitmap for that state, and neither
            // key is looked at unless the plain file loaded.
            std::string pressedName = plainName;
            ReadText(file, section, "LNK_DIBPress", kToolTipImagePathMax + 1, &pressedName);
            if (auto p = LoadImage(pressedName)) pressed = p;
            std::string moverName = pressedName;
            ReadText(file, section, "LNK_DIBMover", kToolTipImagePathMax + 1, &moverName);
            if (auto m = LoadImage(moverName)) mover = m;
        }
    }
    if (!HasPixels(plain) || !HasPixels(pressed) || !HasPixels(mover)) return false;
    const RECT part{placement[0], placement[1], placement[2], placement[3]};
    ToolTipLink link;
    link.graphic = true;
    link.plain = CopyPart(*plain, part);
    link.pressed = CopyPart(*pressed, part);
    link.mover = CopyPart(*mover, part);
    if (!HasPixels(link.plain) || !HasPixels(link.pressed) || !HasPixels(link.mover)) return false;
    link.actionFlag = actionFlag;
    if (actionFlag != 0) link.action = std::move(action);
    if (ReadNumbers(file, section, "LNK_STRETCH", n)) {
        link.leftWidth = n[0];
        link.rightWidth = n[1];
    }
    tool.links.push_back(std::move(link));
    std::string font;
    if (ReadText(file, section, "LNK_FONT", kToolTipFontSectionMax, &font)) SetLinkFont(font.c_str(), tool, fonts);
    std::string text;
    // SetLinkFont adds no links, so the last one is still the link appended above.
    tool.links.back().label = ReadText(file, section, "LNK_TEXT", kToolTipLinkTextMax, &text)
                                  ? text
                                  : std::string(label != nullptr ? label : "");
    return true;
}

// The section name, cut to 99 bytes, is the key under which the font is kept. Once it is in the
// table the section isn't read again, so later changes to its keys have no effect until the table
// is cleared. The index is returned even when the tool has no link to give it to.
int ToolTipStyleReader::SetLinkFont(const char* section, ToolTipEntry& tool, ToolTipFontTable& fonts,
                                    CQZIniFileReader* file) {
    if (section == nullptr) return -1;
    file = File(file);
    std::string name(section);
    name.resize(plat::Utf8CutPoint(name, kToolTipFontSectionMax));
    int index = fonts.Find(name);
    if (index < 0) {
        // Starts from the tip's default font, so a section needs to name only what differs.
        LOGFONT description =
            fonts.Size() > 0 ? fonts.Items()[0].description : ToolTipDefaultFontDescription();
        std::string face;
        if (ReadText(file, section, "FACENAME", kToolTipFaceNameMax, &face)) {
            // Clearing first removes the rest of a longer inherited name and supplies the
            // terminating zero; the face is at most 31 bytes in a field of 32.
            std::memset(description.lfFaceName, 0, sizeof description.lfFaceName);
            std::memcpy(description.lfFaceName, face.data(), face.size());
        }
        int n[4];
        auto number = [&](const char* key, LONG& field) {
            if (ReadNumbers(file, section, key, n)) field = n[0];
        };
        auto byte = [&](const char* key, BYTE& field) {
            // Only the low eight bits are kept, so 256 becomes 0.
            if (ReadNumbers(file, section, key, n)) field = static_cast<BYTE>(n[0]);
        };
        number("ESCAPEMENT", description.lfEscapement);
        number("ORIENTATION", description.lfOrientation);
        number("HEIGHT", description.lfHeight);
        number("WIDTH", description.lfWidth);
        number("WEIGHT", description.lfWeight);
        byte("ITALIC", description.lfItalic);
        byte("STRIKEOUT", description.lfStrikeOut);
        byte("UNDERLINE", description.lfUnderline);
        index = fonts.Add(name, description);
        if (index < 0) return -1;
    }
    if (!tool.links.empty()) tool.links.back().font = index;
    return index;
}

// Cuts the image from the plain link bitmap. Without TT_STATIC_RECT the part is empty and nothing
// is added; the other keys are optional and keep the record's defaults.
bool ToolTipStyleReader::AddStaticFromSection(const char* section, ToolTipEntry& tool) {
    int n[4] = {0, 0, 0, 0};
    RECT part{0, 0, 0, 0};
    if (ReadNumbers(nullptr, section, "TT_STATIC_RECT", n)) part = RECT{n[0], n[1], n[2], n[3]};
    ToolTipStaticImage item;
    if (ReadNumbers(nullptr, section, "TT_STATIC_RGN", n)) item.band = n[0];
    if (ReadNumbers(nullptr, section, "TT_STATIC_START", n)) {
        item.startX = n[0];
        item.startY = n[1];
    }
    if (ReadNumbers(nullptr, section, "TT_STATIC_ALIGNMENT", n)) item.alignment = n[0];
    if (ReadNumbers(nullptr, section, "TT_STATIC_HSTRETCH", n)) {
        item.hStretch[0] = n[0];
        item.hStretch[1] = n[1];
    }
    if (ReadNumbers(nullptr, section, "TT_STATIC_VSTRETCH", n)) {
        item.vStretch[0] = n[0];
        item.vStretch[1] = n[1];
    }
    EnsureLinkBitmaps();
    const std::shared_ptr<const CQZ_DIB> plain = ToolTipLinkBitmaps::Shared().Image(kToolTipLinkPlain);
    // Only the plain bitmap matters here, so a failed mover or pressed bitmap doesn't stop a
    // static image.
    if (!HasPixels(plain)) return false;
    item.image = CopyPart(*plain, part);
    if (!HasPixels(item.image)) return false;
    tool.statics.push_back(std::move(item));
    return true;
}

bool ToolTipStyleReader::EnsureLinkBitmaps() {
    // The hook runs during this call, which makes capturing this sound. As the bitmaps are shared,
    // only the reader that triggers the loading gets to rewrite their paths.
    return ToolTipLinkBitmaps::Shared().EnsureLoaded(
        programFolder_, [this](std::string& path, int state) { ResolveLinkBitmapPath(path, state); });
}

// ---- markup into a tool ----

void ToolTipEntryMarkup::ApplyStyle(const std::string& section) { reader_.ApplyStyleSection(section.c_str(), tool_); }

void ToolTipEntryMarkup::AddStatic(const std::string& section) {
    reader_.AddStaticFromSection(section.c_str(), tool_);
}

bool ToolTipEntryMarkup::AddTextLink(const std::string& section, const std::string& label) {
    return reader_.AddTextLinkFromSection(section.c_str(), label.c_str(), tool_, fonts_);
}

bool ToolTipEntryMarkup::AddGraphicLink(const std::string& section, const std::string& label) {
    return reader_.AddGraphicLinkFromSection(section.c_str(), label.c_str(), tool_, fonts_);
}

// Links and images are appended to those the tool already has, so replacing a text means starting
// from a fresh entry, as ToolTipWindow::SetToolText does.
void SetToolTipEntryText(ToolTipStyleReader& reader, ToolTipEntry& tool, ToolTipFontTable& fonts,
                         std::string_view markup) {
    ToolTipEntryMarkup sink(reader, tool, fonts);
    ParseToolTipMarkupInto(markup, &sink, tool.text);
}

// ---- fonts ----

int ToolTipFontTable::Add(const std::string& name, const LOGFONT& description) {
    // The table owns the handle from here until Clear deletes it. Items are only appended in
    // between, so an index stays valid.
    HFONT font = CreateFontIndirect(&description);
    if (font == nullptr) return -1;
    items_.push_back(Item{name, description, font});
    return static_cast<int>(items_.size()) - 1;
}

int ToolTipFontTable::Find(const std::string& name) const {
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// Indices held by links mean nothing after this. A second call, such as the destructor's, finds an
// empty table.
void ToolTipFontTable::Clear() {
    for (Item& item : items_) {
        if (item.font != nullptr) DeleteObject(item.font);
    }
    items_.clear();
}

LOGFONT ToolTipDefaultFontDescription() {
    int pixelsPerInch = 96;
    if (HDC screen = GetDC(nullptr)) {
        const int caps = GetDeviceCaps(screen, LOGPIXELSY);
        if (caps > 0) pixelsPerInch = caps;
        ReleaseDC(nullptr, screen);
    }
    LOGFONT font{};
    // A negative height asks GDI for character height rather than cell height. At 96 pixels per
    // inch, MulDiv rounds 14.67 to 15, which gives -11.
    font.lfHeight = 4 - MulDiv(11, pixelsPerInch, 72);
    font.lfCharSet = 1;  // the default character set; quality left at the default (0)
    font.lfClipPrecision = 18;
    font.lfPitchAndFamily = FF_SWISS;
    return font;
}
