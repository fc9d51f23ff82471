/*
 * Turns a text with a font and alignment flags into a one-element document, parses such a document
 * into a drawable entity and draws it with GDI. GetMarkupServices answers the installed engine or,
 * without one, the built-in plain-text engine. In that engine BuildMarkupDocument writes the
 * attributes that BuildEntities reads, so names and escaping in the two must stay in step. The
 * entity can be rendered directly, or copied by a formatting entity's Layout and rendered from
 * there.
 */
#include "gui/drawing/markup_services.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

namespace plain_markup {

constexpr const char* kRootElement = "QZMarkup";
constexpr const char* kDefaultFamily = "Tahoma";

// Keeps a value from ending its own quotes or tag. Input characters are looked at once, so the '&'
// of an added entity is not escaped again. The apostrophe needs no escape because attribute values
// are written in double quotes.
std::string EscapeAttribute(const std::string& value) {
    std::string out;
    for (char c : value) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// The five predefined entities are decoded; any other '&' stays as it is,
// so a plain "Save & Exit" is text.
std::string DecodeEntities(const std::string& text) {
    static const std::pair<const char*, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        bool decoded = false;
        if (text[i] == '&') {
            for (const auto& [name, c] : kEntities) {
                const size_t n = std::strlen(name);
                // Near the end of the text compare sees fewer than n characters and reports a
                // difference, so a cut-off "&am" stays literal.
                if (text.compare(i, n, name) == 0) {
                    out += c;
                    // The loop's own ++i takes the last step: "&lt;" has n = 4, so i moves 3 here
                    // and 1 there. Decoded characters are not read again, which turns "&amp;lt;"
                    // into "&lt;" and not into '<'.
                    i += n - 1;
                    decoded = true;
                    break;
                }
            }
        }
        if (!decoded) out += text[i];
    }
    return out;
}

// The parsed document of the plain-text engine: the text and how to draw it.
struct PlainText : IGraphicalEntity {
    std::string text;
    std::string family = kDefaultFamily;
    LONG height = 0;
    UINT format = 0;
    void Render(IRenderTarget& target, const RECT& rect) override;
};

// Does nothing for a target that is no GDIRenderTarget or has no device context. The text colour
// is whatever the device context already has.
void DrawPlainText(const PlainText& what, IRenderTarget& target, const RECT& rect) {
    auto* gdi = dynamic_cast<GDIRenderTarget*>(&target);
    if (gdi == nullptr || gdi->GetDC() == nullptr) return;
    HDC dc = gdi->GetDC();
    LOGFONT font{};
    font.lfHeight = what.height;
    font.lfWeight = 400;
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", what.family.c_str());
    HFONT made = ::CreateFontIndirect(&font);
    // Without a created font the text is drawn in the font already selected, and nothing has to be
    // put back or deleted.
    HGDIOBJ old = made != nullptr ? ::SelectObject(dc, made) : nullptr;
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    // DrawText takes a writable rectangle, so it gets a copy. DT_NOPREFIX makes it draw an '&' as
    // a character instead of underlining the next letter.
    RECT r = rect;
    ::DrawText(dc, what.text.c_str(), -1, &r, what.format | DT_NOPREFIX | DT_WORDBREAK);
    ::SetBkMode(dc, oldMode);
    if (made != nullptr) {
        ::SelectObject(dc, old);
        ::DeleteObject(made);
    }
}

void PlainText::Render(IRenderTarget& target, const RECT& rect) { DrawPlainText(*this, target, rect); }

struct PlainFormatter : IFormatter {};

// The laid-out text: drawn with the size of the rectangle it was laid out
// for, placed at the corner of the rectangle it is drawn in.
struct PlainFormatting : FormattingEntity {
    SmartPointer<IFormatter> formatter;
    PlainText laidOut;
    LONG width = 0, height = 0;
    IFormatter* GetFormatter() const override { return formatter.get(); }
    // Copies the text and its drawing settings, so Render does not need the root any more. A later
    // change to the root shows only after another Layout.
    void Layout(IRenderTarget&, IGraphicalEntity& root, const RECT& rect) override {
        auto* text = dynamic_cast<PlainText*>(&root);
        if (text == nullptr) throw DefaultException("The plain-text engine lays out only its own documents.\n");
        laidOut = *text;
        width = rect.right - rect.left;
        height = rect.bottom - rect.top;
    }
    void Render(IRenderTarget& target, const RECT& rect) override {
        // Laid out for 100 x 20 and drawn in a rectangle whose corner is (5, 7), the text gets (5,
        // 7, 105, 27).
        DrawPlainText(laidOut, target, RECT{rect.left, rect.top, rect.left + width, rect.top + height});
    }
};

class PlainTextServices : public IMarkupServices {
public:
    std::string BuildMarkupDocument(const std::string& text, uint32_t flags, const SmartPointer<LOGFONT>& font,
                                    int) override {
        std::string out = std::string("<") + kRootElement;
        out += " FontFamily=\"" + EscapeAttribute(font && font->lfFaceName[0] != '\0' ? font->lfFaceName : kDefaultFamily) + "\"";
        if (font) out += " FontSize=\"" + std::to_string(font->lfHeight) + "\"";
        if ((flags & 0x1) != 0) out += " TextAlignment=\"Center\"";
        else if ((flags & 0x2) != 0) out += " TextAlignment=\"Right\"";
        if ((flags & 0x8) != 0) out += " VerticalAlignment=\"Bottom\"";
        // The text goes in unescaped, unlike the family name, so its entities and tags reach the
        // parser as markup. A '<' in it therefore makes BuildEntities throw.
        out += ">" + text + "</" + kRootElement + ">";
        return out;
    }
    SmartPointer<XAMLLanguageMapper> CreateXAMLLanguageMapper() override {
        return SmartPointer<XAMLLanguageMapper>(new XAMLLanguageMapper());
    }
    SmartPointer<IGraphicalEntity> BuildEntities(XAMLLanguageMapper&, int, const std::string& markup) override {
        const std::string open = std::string("<") + kRootElement, close = std::string("</") + kRootElement + ">";
        if (markup.compare(0, open.size(), open) != 0 || markup.size() < open.size() + close.size() ||
            markup.compare(markup.size() - close.size(), close.size(), close) != 0) {
            throw DefaultException("Not a markup document.\n");
        }
        auto entity = std::make_unique<PlainText>();
        size_t at = open.size();
        // Attributes: name="value", up to the '>' that ends the start tag.
        std::map<std::string, std::string> attributes;
        while (true) {
            while (at < markup.size() && markup[at] == ' ') ++at;
            if (at >= markup.size()) throw DefaultException("The root element does not end.\n");
            if (markup[at] == '>') break;
            // Searching for the closing quote from behind the opening one lets a value contain '>'
            // without ending the tag. A repeated attribute keeps its last value, and unknown names
            // are stored but not used.
            const size_t equals = markup.find("=\"", at);
            const size_t end = equals == std::string::npos ? std::string::npos : markup.find('"', equals + 2);
            if (end == std::string::npos) throw DefaultException("A broken attribute.\n");
            attributes[markup.substr(at, equals - at)] = DecodeEntities(markup.substr(equals + 2, end - equals - 2));
            at = end + 1;
        }
        if (at + 1 > markup.size() - close.size()) throw DefaultException("The root element does not end.\n");
        // For "<QZMarkup>Hi</QZMarkup>" at is 9, the size 23 and the closing tag 11 long, so 2
        // characters are taken from position 10. The check above keeps this unsigned subtraction
        // from wrapping.
        const std::string content = markup.substr(at + 1, markup.size() - close.size() - at - 1);
        // Any element inside is markup, which only the markup engine reads.
        if (content.find('<') != std::string::npos || content.find('>') != std::string::npos) {
            throw DefaultException("Markup text is not available: the plain-text engine draws text without markup.\n");
        }
        entity->text = DecodeEntities(content);
        if (auto f = attributes.find("FontFamily"); f != attributes.end()) entity->family = f->second;
        // A size that is no number gives 0, which lets GDI choose its default height.
        if (auto s = attributes.find("FontSize"); s != attributes.end()) entity->height = std::atoi(s->second.c_str());
        if (auto a = attributes.find("TextAlignment"); a != attributes.end())
            entity->format |= a->second == "Center" ? DT_CENTER : a->second == "Right" ? DT_RIGHT : 0;
        // DrawText honours DT_BOTTOM only together with DT_SINGLELINE.
        if (auto v = attributes.find("VerticalAlignment"); v != attributes.end() && v->second == "Bottom")
            entity->format |= DT_BOTTOM | DT_SINGLELINE;
        return SmartPointer<IGraphicalEntity>(entity.release());
    }
    SmartPointer<IFormatter> MakeSimpleFormatter(const IFormatter&) override {
        return SmartPointer<IFormatter>(new PlainFormatter());
    }
    SmartPointer<IGraphicalEntity> MakeFormattingEntity(const SmartPointer<IFormatter>& formatter) override {
        auto entity = std::make_unique<PlainFormatting>();
        entity->formatter = formatter;
        return SmartPointer<IGraphicalEntity>(entity.release());
    }
};

// Answers a reference to the pointer itself, so that SetMarkupServices can swap it in place. The
// pointer is not owned: an installed engine must outlive its use here.
IMarkupServices*& InstalledMarkupServices() {
    static IMarkupServices* services = nullptr;
    return services;
}

}  // namespace plain_markup

IMarkupServices& GetMarkupServices() {
    static plain_markup::PlainTextServices plain;
    IMarkupServices* installed = plain_markup::InstalledMarkupServices();
    return installed != nullptr ? *installed : plain;
}

IMarkupServices* SetMarkupServices(IMarkupServices* services) {
    return std::exchange(plain_markup::InstalledMarkupServices(), services);
}
