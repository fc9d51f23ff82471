#pragma once
// Titles made from the text a video effect plug-in shows: the text, its
// format and its area are read from the plug-in, the title is fitted into
// the area and placed where the plug-in had its text.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

struct PlayListEntry;
struct ProjektInfo;
namespace plat::richtext {
class RichEdit;
}

// The plug-in's text format (the members titles use). Positions are
// relative: x from the left (0 left, 1 right), y from the bottom (0 bottom,
// 1 top); 0.5 is centred.
struct PluginTextFormat {
    std::string face;  // up to 32 characters
    uint32_t textColour = 0xFFFFFF;
    int32_t height = 0;    // twips; 0 keeps the title's
    uint32_t effects = 0;  // CFE_BOLD, CFE_ITALIC, CFE_UNDERLINE, CFE_STRIKEOUT
    double x = 0.5, y = 0.5;
    bool shadow = false;
    uint32_t shadowColour = 0;
    int32_t shadowX = 0, shadowY = 0;
};
// The plug-in's text area in relative coordinates (y from the bottom).
struct PluginTextArea {
    bool automatic = true;  // declared automatic (the plug-in fits nothing)
    double left = 0, bottom = 0, right = 0, top = 0;
    bool Empty() const { return !(right > left) || !(top > bottom); }
};

// The plug-in of a video effect object. The default has none: no text.
class VideoPluginText {
public:
    virtual ~VideoPluginText() = default;
    // Up to 1024 characters; false when the plug-in cannot say.
    virtual bool GetText(PlayListEntry* ple, std::string& text) {
        (void)ple, (void)text;
        return false;
    }
    virtual bool GetFormat(PlayListEntry* ple, PluginTextFormat& format) {
        (void)ple, (void)format;
        return false;
    }
    virtual bool GetArea(PlayListEntry* ple, PluginTextArea& area) {
        (void)ple, (void)area;
        return false;
    }
    // The project only pre-listens (no titles are made for it).
    virtual bool IsPreListening(ProjektInfo* pi) {
        (void)pi;
        return false;
    }
};
// Null puts the default back.
void SetVideoPluginText(VideoPluginText* plugin);

// Allowed relative positions: x from, y from, x to, y to.
using TitleRange = std::array<double, 4>;

// Fits the control's text into the area at the layout rectangle's size
// (width W, height H): unless the area is automatic (or empty), the font
// height goes down in steps of 5 twips while the text is a pixel or more
// wider than the area's share of W (narrowed by source aspect / project
// aspect when the project is wider); a step that gains nothing is undone and
// ends it. An area over the whole width centres the format horizontally. A
// non-empty area is then fitted to the text's width e (right edge kept when
// it ends at 1, left edge when it starts at 0, else its centre). Answers the
// allowed range from the text's size.
TitleRange FitTextToArea(plat::richtext::RichEdit& control, double layoutWidth, double layoutHeight,
                         PluginTextArea& area, PluginTextFormat& format, double sourceAspect, double projectAspect);

// Where PlaceTitleFromArea puts a title: the relative positions (title
// placement convention: x 1 left, 0 right; y 1 top) or none for an axis it
// leaves alone.
struct TitlePlace {
    std::optional<double> x, y;
};
TitlePlace ComputeTitlePlaceFromArea(const PluginTextFormat& format, const PluginTextArea& area,
                                     const TitleRange& range, double sourceAspect, double projectAspect,
                                     bool ticker);
void PlaceTitleFromArea(PlayListEntry* title, const PluginTextFormat& format, const PluginTextArea& area,
                        const TitleRange& range, double sourceAspect, double projectAspect);

// A title ("ticker1.tfx") at the object's start with the plug-in's text,
// format and area; refused (false) for an empty text, a pre-listening
// project, or when a title already covers the object. A ticker with room and
// a declared area becomes a static centred title. The title gets the
// caller's marker bits in its flags and shares a new group with the object.
bool CreateTitleFromPluginText(PlayListEntry* ple, uint32_t markerBits);
