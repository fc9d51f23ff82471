#pragma once
// The rich tooltip's style file: number, colour and rectangle values, the
// style sections that format a tool, text and graphic link sections, link
// fonts and static images, and the three link bitmaps all tips share.
//
// Values are read through the skin INI reader. Text values count bytes and
// are cut at a UTF-8 boundary; file names of images are never cut (a name
// over 259 bytes loads nothing). The program's data files are found exactly,
// else without regard to case.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "gui/controls/tooltip/tool_tip_markup.h"
#include "gui/controls/tooltip/tool_tip_records.h"
#include "platform/gdi/gdi.h"

class CQZIniFileReader;
class CQZ_DIB;

// Longest value texts, in bytes.
inline constexpr size_t kToolTipNumberTextMax = 127;
inline constexpr size_t kToolTipLinkTextMax = 1023;
inline constexpr size_t kToolTipFaceNameMax = 31;
inline constexpr size_t kToolTipFontSectionMax = 99;
inline constexpr size_t kToolTipImagePathMax = 259;

// The three link bitmaps ("bitmaps/LnkU", "LnkH", "LnkD" in the program
// folder), loaded once for every tip of the process; the plain one is also
// the source of the static images.
class ToolTipLinkBitmaps {
public:
    // A hook that may rewrite a bitmap's path before it is loaded (state 1
    // plain, 2 mover, 3 pressed).
    using PathHook = std::function<void(std::string& path, int state)>;

    static ToolTipLinkBitmaps& Shared();

    // Loads the three bitmaps unless loaded already; true when all three have pixels.
    bool EnsureLoaded(const std::string& programFolder, const PathHook& hook);
    void Free();
    bool Loaded() const { return loaded_; }
    // The image of a state (1, 2 or 3); null before loading or when it did not load.
    std::shared_ptr<const CQZ_DIB> Image(int state) const;
    // How many bitmap files were read (for measuring).
    int FileLoads() const { return fileLoads_; }

private:
    bool loaded_ = false;
    std::shared_ptr<const CQZ_DIB> images_[3];
    int fileLoads_ = 0;
};

// Reads a tip's style file into its tools. The colour and path hooks are
// virtual so a tip flavour can try its own keys first.
class ToolTipStyleReader {
public:
    // The style file (not owned; may be null: nothing is found) and the
    // program folder relative image names are found in.
    ToolTipStyleReader(CQZIniFileReader* styleFile, std::string programFolder);
    virtual ~ToolTipStyleReader() = default;
    ToolTipStyleReader(const ToolTipStyleReader&) = delete;
    ToolTipStyleReader& operator=(const ToolTipStyleReader&) = delete;

    CQZIniFileReader* StyleFile() const { return styleFile_; }
    const std::string& ProgramFolder() const { return programFolder_; }

    // Up to four comma-separated decimal numbers (missing ones 0); 0 and the
    // numbers untouched when the key is missing or empty.
    int ReadNumbers(CQZIniFileReader* file, const char* section, const char* key, int numbers[4]);
    // Red, green, blue of 0 to 255 and no non-zero fourth number; a found
    // value that is no colour leaves the colour unchanged (still 1).
    virtual int ReadColor(CQZIniFileReader* file, const char* section, const char* key, COLORREF* colour);
    // Four numbers; missing: (0, 0, 1, 1) and 0. With the shift flag a found
    // rectangle with a bottom above 0 moves by the section's "SectionOffset".
    virtual int ReadRect(const char* section, const char* key, RECT* rect, bool applyOffset);
    // May rewrite the path of a link bitmap (state 1, 2, 3) before loading.
    virtual void ResolveLinkBitmapPath(std::string& /*path*/, int /*state*/) {}

    // The style keys of the section into the tool (null file: the style file).
    void ApplyStyleSection(const char* section, ToolTipEntry& tool, CQZIniFileReader* file = nullptr);
    // True when a link was appended to the tool.
    bool AddTextLinkFromSection(const char* section, const char* label, ToolTipEntry& tool, ToolTipFontTable& fonts,
                                CQZIniFileReader* file = nullptr);
    bool AddGraphicLinkFromSection(const char* section, const char* label, ToolTipEntry& tool,
                                   ToolTipFontTable& fonts, CQZIniFileReader* file = nullptr);
    // Gives the tool's last link the font of the section (made once per
    // section name); the font's index, -1 when no font could be made.
    int SetLinkFont(const char* section, ToolTipEntry& tool, ToolTipFontTable& fonts,
                    CQZIniFileReader* file = nullptr);
    // A part of the plain link bitmap as a static image of the tool; false
    // when the part is empty or the bitmap is missing.
    bool AddStaticFromSection(const char* section, ToolTipEntry& tool);

    // The shared link bitmaps, loaded through ResolveLinkBitmapPath.
    bool EnsureLinkBitmaps();

private:
    CQZIniFileReader* File(CQZIniFileReader* file) const { return file != nullptr ? file : styleFile_; }
    // A text value cut to max bytes; false when missing or empty.
    bool ReadText(CQZIniFileReader* file, const char* section, const char* key, size_t max, std::string* text);
    // An image file of the program folder; null when the name is too long or nothing loads.
    std::shared_ptr<const CQZ_DIB> LoadImage(const std::string& name);

    CQZIniFileReader* styleFile_;
    std::string programFolder_;
};

// Feeds a tool text's directives and links into a tool through a reader:
// what the tip does with each text it is given.
class ToolTipEntryMarkup : public ToolTipMarkupSink {
public:
    ToolTipEntryMarkup(ToolTipStyleReader& reader, ToolTipEntry& tool, ToolTipFontTable& fonts)
        : reader_(reader), tool_(tool), fonts_(fonts) {}
    void ApplyStyle(const std::string& section) override;
    void AddStatic(const std::string& section) override;
    bool AddTextLink(const std::string& section, const std::string& label) override;
    bool AddGraphicLink(const std::string& section, const std::string& label) override;

private:
    ToolTipStyleReader& reader_;
    ToolTipEntry& tool_;
    ToolTipFontTable& fonts_;
};

// The tool's displayed text from the markup, its links and images made on the way.
void SetToolTipEntryText(ToolTipStyleReader& reader, ToolTipEntry& tool, ToolTipFontTable& fonts,
                         std::string_view markup);
