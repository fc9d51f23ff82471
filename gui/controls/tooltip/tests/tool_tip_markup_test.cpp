// The tooltip markup scanner: displayed texts, directives and links handed
// to the tool, escapes, section name limits and broken tags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/controls/tooltip/tool_tip_markup.h"

namespace tool_tip_markup_test {

// Records what the markup asks of its tool; links of sections starting with
// "ok" are made, all others refused.
class RecordingSink : public ToolTipMarkupSink {
public:
    // One list for all four callbacks, each entry prefixed by its kind, so a single comparison
    // checks the order, the number and the arguments of the calls.
    std::vector<std::string> calls;
    void ApplyStyle(const std::string& section) override { calls.push_back("style:" + section); }
    void AddStatic(const std::string& section) override { calls.push_back("static:" + section); }
    // The call is recorded before the answer is given, so a refused link still shows up in the
    // list. The answer decides the text: true leaves a one-character mark in place of the link,
    // false leaves nothing, and the label is not displayed either way.
    bool AddTextLink(const std::string& section, const std::string& label) override {
        calls.push_back("tl:" + section + ":" + label);
        return section.rfind("ok", 0) == 0;
    }
    bool AddGraphicLink(const std::string& section, const std::string& label) override {
        calls.push_back("gl:" + section + ":" + label);
        return section.rfind("ok", 0) == 0;
    }
};

struct MarkupCase {
    const char* name;
    std::string markup;
    std::string shown;
    std::vector<std::string> calls;
};

TEST(ToolTipMarkup, DisplayedTextAndToolCalls) {
    // These two names sit on either side of the length limit: 62 bytes reach the sink whole, while
    // with 63 the directive makes no call, though its tag is still removed from the text.
    const std::string name62(62, 'S');
    const std::string name63(63, 'S');
    // In the expected texts \x02 marks an accepted text link and \x01 a graphic one. A hex escape
    // takes in every hex digit after it, so text starting with 0-9 or a-f right after a mark needs
    // a split literal. Escapes are not decoded as HTML entities: "&lt;" loses its two delimiters
    // and shows "lt".
    const MarkupCase cases[] = {
        {"plain", "plain text\nline two", "plain text\nline two", {}},
        {"escape drops ampersand and semicolon", "&lt;b&gt; &amp;", "ltbgt amp", {}},
        {"ampersand without semicolon stays", "a & b", "a & b", {}},
        {"escape runs inside one run only", "x &y<B>z</B>;", "x &yz;", {}},
        {"element without section shows its label", "<B>bold</B> on", "bold on", {}},
        {"element with section and another name is removed", "<B INI=\"x\">gone</B>after", "after", {}},
        {"text link", "<TL INI=\"ok5\">Head</TL>\n\nBody", "\x02\n\nBody", {"tl:ok5:Head"}},
        {"graphic link any case", "Word  <gl INI=\"ok6\"></gl>", "Word  \x01", {"gl:ok6:"}},
        {"refused link leaves nothing", "<TL INI=\"bad\">Head</TL>x", "x", {"tl:bad:Head"}},
        {"link label through the escape", "<TL INI=\"ok\">&amp;x</TL>", "\x02", {"tl:ok:ampx"}},
        {"style and static directives", "</TT_STYLE INI=\"TT_SET02\"></tt_static INI=\"TT_STATIC01\">Text",
         "Text", {"style:TT_SET02", "static:TT_STATIC01"}},
        {"other closing tag only removed", "a</OTHER INI=\"x\">b</>c", "abc", {}},
        {"directive without section", "</TT_STYLE>x", "x", {}},
        {"section of 62 bytes", "</TT_STYLE INI=\"" + name62 + "\">", "", {"style:" + name62}},
        {"section of 63 bytes has no effect", "</TT_STYLE INI=\"" + name63 + "\">x", "x", {}},
        {"empty section name", "</TT_STYLE INI=\"\">", "", {"style:"}},
        {"section attribute is case-sensitive", "</TT_STYLE ini=\"A\">", "", {}},
        {"quote not closed inside the tag", "</TT_STYLE INI=\"A>x\"", "x\"", {}},
        {"open tag at the end is plain text", "a<TL INI=\"ok\">label", "a<TL INI=\"ok\">label", {}},
        {"unended tag is plain text", "a &b; <abc", "a b <abc", {}},
        {"unended directive is plain text", "a</TT_STYLE INI=\"x\"", "a</TT_STYLE INI=\"x\"", {}},
        {"second '>' before any '<' keeps the rest", "x<B>y>z</B> &q;", "x<B>y>z</B> &q;", {}},
        {"second '<' abandons the earlier tag", "<X>one<TL INI=\"ok\">two</TL>!", "\x02!", {"tl:ok:two"}},
        {"'<' inside the opening tag", "<B<C>label</B>", "label", {}},
        {"closing tag before the opening tag ends", "<TL INI=\"ok\"</TL>x", "\x02x", {"tl:ok:"}},
        {"whole UTF-8 sequences", "Grüße &日本;<TL INI=\"ok\">Ä</TL>€", "Grüße 日本\x02€", {"tl:ok:Ä"}},
    };
    for (const MarkupCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh sink for each case, since calls would otherwise pile up from one case to the
        // next.
        RecordingSink sink;
        // Parsing fills the sink, so this has to run before the calls are compared.
        EXPECT_EQ(ParseToolTipMarkup(c.markup, &sink), c.shown);
        EXPECT_EQ(sink.calls, c.calls);
    }
}

TEST(ToolTipMarkup, WithoutToolLinksAreDroppedAndDirectivesIgnored) {
    // Without a sink the link goes together with its label "b", while the plain element keeps its
    // label "d", which gives "acd".
    EXPECT_EQ(ParseToolTipMarkup("</TT_STYLE INI=\"A\">a<TL INI=\"ok\">b</TL>c<B>d</B>", nullptr), "acd");
    EXPECT_EQ(ParseToolTipMarkup("", nullptr), "");
}

TEST(ToolTipMarkup, SectionValueLimits) {
    std::string section;
    // The tag is passed without its closing '>'.
    EXPECT_TRUE(ToolTipMarkupSection("<GL INI=\"LINK_06\"", &section));
    EXPECT_EQ(section, "LINK_06");
    // 62 bytes of two-byte characters and one more: never cut, no value.
    std::string wide;
    // 31 characters of two UTF-8 bytes each make exactly 62 bytes, so the limit counts bytes, not
    // characters.
    for (int i = 0; i < 31; ++i) wide += "ä";
    EXPECT_TRUE(ToolTipMarkupSection("<GL INI=\"" + wide + "\"", &section));
    EXPECT_EQ(section, wide);
    // A known value set beforehand shows that a failed call leaves the output string untouched.
    section = "kept";
    EXPECT_FALSE(ToolTipMarkupSection("<GL INI=\"" + wide + "a\"", &section));
    EXPECT_EQ(section, "kept");
    // A value without quotes does not count as a section.
    EXPECT_FALSE(ToolTipMarkupSection("<GL INI=LINK", &section));
}

}  // namespace tool_tip_markup_test
