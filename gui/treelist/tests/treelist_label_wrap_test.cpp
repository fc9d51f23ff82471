// Wrapping icon labels into their box, measured by a fixed-width rule (ten
// pixels a byte, lines ten pixels high) so every cut is known.
#include <gtest/gtest.h>

#include "gui/treelist/treelist_label_wrap.h"

namespace {

TreeListLabelMeasure TenPixelsAByte() {
    TreeListLabelMeasure m;
    m.width = [](std::string_view text) { return static_cast<int>(text.size()) * 10; };
    m.lineHeight = 10;
    return m;
}

TEST(TreeListLabelWrapTest, LabelsAreCutAtBlanksWordsAreShortenedAndTallLabelsKeepTheirLastLine) {
    struct Case {
        const char* label;
        int width, height;
        bool dots;
        const char* wrapped;
    };
    const Case cases[] = {
        {"one two three", 70, 100, true, "one two\nthree"},
        {"   lead", 70, 100, true, "lead"},                       // leading blanks skipped
        {"a\n\nb", 70, 100, true, "a\nb"},                       // empty paragraphs skipped
        {"abcdefghij", 50, 100, false, "abcde\nfghij"},          // plain cuts
        {"abcdefghij", 50, 100, true, "abc..\ndef..\nghij"},     // ".." cuts
        {"\xC3\xA4\xC3\xA4\xC3\xA4", 40, 100, false, "\xC3\xA4\xC3\xA4\n\xC3\xA4"},  // whole characters
        {"l1 l2 l3 l4 l5", 20, 30, true, "l1\nl2..\n..l5"},      // first lines and the last, joined
        {"l1 l2 l3", 20, 20, true, "l1..\n..l3"},
        {"l1 l2", 20, 15, true, "l1.."},                         // two lines: the first, ending ".."
        {"l1", 20, 5, true, "l1"},                               // one line always stays
        {"w", 5, 100, false, "w"},                               // a character wider than the box
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(WrapLabelText(TenPixelsAByte(), c.width, c.height, c.label, c.dots), c.wrapped);
    }
}

}  // namespace
