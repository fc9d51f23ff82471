#pragma once
// A title's rich text in and out of a rich-edit control, and its plain text
// replaced while its look (character and paragraph format) stays.

#include <string_view>

#include "engine/video/titles/title_data.h"

struct PlayListEntry;
namespace plat::richtext {
class RichEdit;
}

// Streams the record's text into the control as RTF (td_ReadPos follows the
// stream and ends at 0 again). False without text.
bool LoadRichTextIntoControl(TitleData& data, plat::richtext::RichEdit& control);
// Loads the object's text into the control the caller keeps for titles (the
// main frame's hidden control, handed in by the window layer that owns it),
// replacing whatever it held: a title without text leaves it empty. The
// control, or null (control untouched) for an object without title data.
plat::richtext::RichEdit* LoadTitleIntoRichEdit(const PlayListEntry* ple, plat::richtext::RichEdit& control);
// Replaces the record's text with the control's contents as RTF; false when
// memory is short (the record then has no text).
bool SaveTitleFromRichEdit(TitleData& data, const plat::richtext::RichEdit& control);

// Puts plain text into the control keeping the format of its text. With
// `lineFormats` each existing line keeps its own format and takes the next
// line of the text ("\n" separated); the last existing line takes the rest.
void ReplaceRichText(plat::richtext::RichEdit& control, std::string_view text, bool lineFormats);
// The title's text becomes `text`, in which a backslash followed by the letter
// n is a line break. Done in a document of its own (no shared control).
bool SetTitleText(TitleData& data, std::string_view text, bool lineFormats);
