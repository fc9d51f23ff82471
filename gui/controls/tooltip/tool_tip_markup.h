#pragma once
// The rich tooltip's markup: a tool text becomes the displayed text with one
// placeholder per link, while its directives format the tool.
//
//   </TT_STYLE INI="section">        applies a style section
//   </TT_STATIC INI="section">       adds a static image
//   <TL INI="section">label</TL>     a text link (placeholder 0x02)
//   <GL INI="section">label</GL>     a graphic link (placeholder 0x01)
//   &xyz;                            shows xyz (the escape drops '&' and ';')
//
// Texts are UTF-8; the tag and escape characters are ASCII, so the scan
// copies every multi-byte sequence whole. An "INI" value is at most 62 bytes
// (a longer one is no value, never cut). A tag left open at the end, or one
// abandoned by a second '>' before any '<', is shown as plain text with
// everything after it.

#include <cstddef>
#include <string>
#include <string_view>

// Longest "INI" attribute value, in bytes.
inline constexpr size_t kToolTipMarkupSectionMax = 62;

// What the directives and links of a markup text do to their tool.
class ToolTipMarkupSink {
public:
    virtual ~ToolTipMarkupSink() = default;
    virtual void ApplyStyle(const std::string& section) = 0;
    virtual void AddStatic(const std::string& section) = 0;
    // True when a link was added (its placeholder is then shown).
    virtual bool AddTextLink(const std::string& section, const std::string& label) = 0;
    virtual bool AddGraphicLink(const std::string& section, const std::string& label) = 0;
};

// The displayed text of the markup; the sink may be null (links then fail).
std::string ParseToolTipMarkup(std::string_view markup, ToolTipMarkupSink* sink);
// The same into `out` (emptied first, its room kept); `markup` must not lie in `out`.
void ParseToolTipMarkupInto(std::string_view markup, ToolTipMarkupSink* sink, std::string& out);

// Plain text through the escape rule.
std::string ToolTipMarkupUnescape(std::string_view text);
// The same, added to the end of `out`.
void AppendToolTipMarkupUnescaped(std::string_view text, std::string& out);

// The "INI" value of a tag (from its '<' up to, not including, its '>'):
// false when there is none, it is not closed inside the tag or is too long.
bool ToolTipMarkupSection(std::string_view tag, std::string* section);
