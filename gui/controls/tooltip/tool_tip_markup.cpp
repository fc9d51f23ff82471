/*
 * Turns markup into display text in one forward scan, calling the sink as directives and links are
 * met. ParseToolTipMarkupInto finds the tag limits and passes each piece on: plain runs to the
 * unescaping, closing-form tags to HandleDirective, and an opening tag with its label to
 * HandleElement. Sink calls therefore come in text order, and each link the sink accepts leaves
 * exactly one placeholder byte, which lets the measuring code pair placeholders with links by
 * position.
 */
#include "gui/controls/tooltip/tool_tip_markup.h"

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char a = text[i];
        char b = prefix[i];
        if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
        if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
        if (a != b) return false;
    }
    return true;
}

// A closing-form directive: "</TT_STYLE ...>" or "</TT_STATIC ...>"; any
// other closing-form tag is only removed.
void HandleDirective(std::string_view tag, ToolTipMarkupSink* sink) {
    if (sink == nullptr) return;
    const std::string_view name = tag.substr(1);
    std::string section;
    // Only the start of the name is compared, in either case, so a longer name with this prefix
    // matches too.
    if (StartsWithNoCase(name, "/TT_STYLE")) {
        if (ToolTipMarkupSection(tag, &section)) sink->ApplyStyle(section);
    } else if (StartsWithNoCase(name, "/TT_STATIC")) {
        if (ToolTipMarkupSection(tag, &section)) sink->AddStatic(section);
    }
}

// An element: its opening tag and its raw label.
void HandleElement(std::string_view tag, std::string_view rawLabel, ToolTipMarkupSink* sink, std::string& out) {
    const std::string label = ToolTipMarkupUnescape(rawLabel);
    std::string section;
    // Without a usable section the tag vanishes but its label stays as ordinary text.
    if (!ToolTipMarkupSection(tag, &section)) {
        out += label;
        return;
    }
    const std::string_view name = tag.substr(1);
    if (StartsWithNoCase(name, "TL")) {
        // When the sink is null or refuses the link, neither placeholder nor label is shown.
        if (sink != nullptr && sink->AddTextLink(section, label)) out += '\x02';
    } else if (StartsWithNoCase(name, "GL")) {
        if (sink != nullptr && sink->AddGraphicLink(section, label)) out += '\x01';
    }
    // Any other element with a section is removed with its label.
}

}  // namespace

std::string ToolTipMarkupUnescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendToolTipMarkupUnescaped(text, out);
    return out;
}

void AppendToolTipMarkupUnescaped(std::string_view text, std::string& out) {
    size_t i = 0;
    while (i < text.size()) {
        const size_t amp = text.find('&', i);
        if (amp == std::string_view::npos) {
            out.append(text.substr(i));
            break;
        }
        // The nearest semicolon ends the escape however far away it is, and what lies between is
        // copied unchanged: "&lt;" shows "lt" and "&&;" shows "&". An ampersand with no semicolon
        // after it leaves the rest as it is.
        const size_t semi = text.find(';', amp + 1);
        if (semi == std::string_view::npos) {
            out.append(text.substr(i));
            break;
        }
        out.append(text.substr(i, amp - i));
        out.append(text.substr(amp + 1, semi - amp - 1));
        i = semi + 1;
    }
}

bool ToolTipMarkupSection(std::string_view tag, std::string* section) {
    // Unlike the tag names, the attribute name must be in capitals with no space around the equals
    // sign.
    static constexpr std::string_view kAttribute = "INI=\"";
    const size_t at = tag.find(kAttribute);
    if (at == std::string_view::npos) return false;
    const size_t start = at + kAttribute.size();
    const size_t end = tag.find('"', start);
    if (end == std::string_view::npos) return false;
    if (end - start > kToolTipMarkupSectionMax) return false;
    if (section != nullptr) section->assign(tag.substr(start, end - start));
    return true;
}

std::string ParseToolTipMarkup(std::string_view s, ToolTipMarkupSink* sink) {
    std::string out;
    ParseToolTipMarkupInto(s, sink, out);
    return out;
}

void ParseToolTipMarkupInto(std::string_view s, ToolTipMarkupSink* sink, std::string& out) {
    out.clear();
    out.reserve(s.size());
    size_t pos = 0;
    while (pos < s.size()) {
        size_t lt = s.find('<', pos);
        if (lt == std::string_view::npos) {
            AppendToolTipMarkupUnescaped(s.substr(pos), out);
            break;
        }
        // Each run between tags is unescaped on its own, so an ampersand before a tag can't pair
        // with a semicolon after it.
        AppendToolTipMarkupUnescaped(s.substr(pos, lt - pos), out);
        if (lt + 1 < s.size() && s[lt + 1] == '/') {
            const size_t gt = s.find('>', lt);
            if (gt == std::string_view::npos) {
                out.append(s.substr(lt));
                break;
            }
            HandleDirective(s.substr(lt, gt - lt), sink);
            pos = gt + 1;
            continue;
        }
        // An opening tag: find where it ends and where its element closes.
        size_t openEnd = std::string_view::npos;
        size_t j = lt + 1;
        bool open = true;
        // openEnd tells the two states apart: while it is npos the tag that began at lt is still
        // unfinished, and afterwards the scan is inside its label. The loop ends when a closing
        // form is found; every other way out returns with the text from lt on copied raw, escapes
        // included.
        while (open) {
            const size_t k = s.find_first_of("<>", j);
            if (k == std::string_view::npos) {
                out.append(s.substr(lt));
                return;
            }
            if (s[k] == '>') {
                if (openEnd != std::string_view::npos) {
                    // A second '>' before any '<': the rest is plain text.
                    out.append(s.substr(lt));
                    return;
                }
                openEnd = k;
                j = k + 1;
                continue;
            }
            const size_t closeEnd = s.find('>', k + 1);
            if (closeEnd == std::string_view::npos) {
                out.append(s.substr(lt));
                return;
            }
            // Any closing form ends the element, since its name isn't compared with the opening
            // one. If it comes before the opening tag's '>', the tag stops at this '<' and the
            // label is empty.
            if (k + 1 < s.size() && s[k + 1] == '/') {
                const bool ended = openEnd != std::string_view::npos;
                const std::string_view tag = s.substr(lt, (ended ? openEnd : k) - lt);
                const std::string_view label = ended ? s.substr(openEnd + 1, k - openEnd - 1) : std::string_view{};
                HandleElement(tag, label, sink, out);
                pos = closeEnd + 1;
                open = false;
            } else if (openEnd != std::string_view::npos) {
                // The earlier tag is dropped; this '<' opens a new tag ending here.
                lt = k;
                openEnd = closeEnd;
                j = closeEnd + 1;
            } else {
                // A '<' inside an unfinished tag doesn't start a new one: lt stays, and the tag
                // runs on to this next '>'.
                openEnd = closeEnd;
                j = closeEnd + 1;
            }
        }
    }
}
