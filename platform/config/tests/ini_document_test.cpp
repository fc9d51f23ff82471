// Editing an INI document keeps every line it does not have to change.

#include "platform/config/ini_document.h"

#include <gtest/gtest.h>

#include <random>

using plat::IniDocument;

namespace {

// Returns the whole text after the edit, so each expectation also covers the lines that should
// have stayed as they were.
std::string Edit(const std::string& text, const std::function<void(IniDocument&)>& edit) {
    IniDocument doc = IniDocument::Parse(text);
    edit(doc);
    return doc.Serialize();
}

}  // namespace

TEST(IniDocument, AnyBytesSurviveParseAndSerialize) {
    // The fixed seed repeats the same texts on each run, so a failing round can be run again.
    std::mt19937 rng(1234);
    // Mostly bytes with a meaning in the format, so that headers, separators and odd line ends
    // come up often; about one byte in four is drawn from all 256 values.
    const std::string alphabet =
        std::string("[]=;\r\n \t\xEF\xBB\xBF", 12) + std::string(1, '\0') + "abcAB";
    for (int round = 0; round < 200; ++round) {
        std::string text;
        const size_t n = rng() % 300;
        for (size_t i = 0; i < n; ++i)
            text += (rng() % 4 == 0) ? static_cast<char>(rng() % 256)
                                     : alphabet[rng() % alphabet.size()];
        // Three given bytes seldom come up in order at the very start, so every third round puts
        // the mark there.
        if (round % 3 == 0) text = "\xEF\xBB\xBF" + text;
        EXPECT_EQ(IniDocument::Parse(text).Serialize(), text) << "round " << round;
    }
}

TEST(IniDocument, NewKeyGoesAfterLastEntryOfItsSection) {
    const std::string before =
        "; settings\r\n"
        "[A]\r\n"
        "x=1\r\n"
        "; trailing comment of A\r\n"
        "\r\n"
        "[B]\r\n"
        "y=2";
    // Asking for "a" finds [A], and the new line takes the CRLF of the file.
    EXPECT_EQ(Edit(before, [](IniDocument& d) { d.SetValue("a", "z", "3"); }),
              "; settings\r\n[A]\r\nx=1\r\nz=3\r\n; trailing comment of A\r\n\r\n[B]\r\ny=2");
    // A new section goes to the end; the unterminated last line gets its line end.
    EXPECT_EQ(Edit(before, [](IniDocument& d) { d.SetValue("C", "k", "v"); }),
              before + "\r\n[C]\r\nk=v\r\n");
    // Replacing changes that one line only.
    EXPECT_EQ(Edit(before, [](IniDocument& d) { d.SetValue("B", "Y", "20"); }),
              "; settings\r\n[A]\r\nx=1\r\n; trailing comment of A\r\n\r\n[B]\r\nY=20");
}

TEST(IniDocument, ByteOrderMarkAndLfLineEndsAreKept) {
    const std::string before = "\xEF\xBB\xBF[S]\nk=v\n";
    EXPECT_EQ(Edit(before, [](IniDocument& d) { d.SetValue("S", "n", "w"); }),
              "\xEF\xBB\xBF[S]\nk=v\nn=w\n");
    // Fails if the mark is taken as part of the first header, because section "s" would then not
    // be found.
    EXPECT_EQ(*IniDocument::Parse(before).FindValue("s", "K"), "v");
}

TEST(IniDocument, DuplicateSectionsActAsOne) {
    const std::string text = "[S]\na=1\n[T]\nb=2\n[s]\na=9\nc=3\n";
    const IniDocument doc = IniDocument::Parse(text);
    // The first a wins over the a=9 further down, while c is found although only the second block
    // has it.
    EXPECT_EQ(*doc.FindValue("S", "a"), "1");
    EXPECT_EQ(*doc.FindValue("S", "c"), "3");
    EXPECT_EQ(doc.SectionNames(), (std::vector<std::string>{"S", "T"}));
    EXPECT_EQ(doc.KeyNames("s"), (std::vector<std::string>{"a", "c"}));
    // Deleting a key removes every line of it, so no older value shows through.
    EXPECT_EQ(Edit(text, [](IniDocument& d) { d.DeleteKey("S", "A"); }),
              "[S]\n[T]\nb=2\n[s]\nc=3\n");
    EXPECT_EQ(Edit(text, [](IniDocument& d) { d.DeleteSection("s"); }), "[T]\nb=2\n");
}

TEST(IniDocument, ReplaceSectionKeepsCommentsAndPlace) {
    const std::string text = "[S]\n; about a\na=1\n\nb=2\n; end\n[T]\nx=1\n";
    // The new lines take the place of the first old entry; b=2 goes, but the blank line and both
    // comments stay.
    EXPECT_EQ(Edit(text,
                   [](IniDocument& d) {
                       d.ReplaceSection("s", {"n=5", "m=6"});
                   }),
              "[S]\n; about a\nn=5\nm=6\n\n; end\n[T]\nx=1\n");
    EXPECT_EQ(Edit("[S]\n", [](IniDocument& d) { d.ReplaceSection("S", {"k=v"}); }), "[S]\nk=v\n");
    // A missing section is created even when there are no lines to put in it.
    EXPECT_EQ(Edit("", [](IniDocument& d) { d.ReplaceSection("New", {}); }), "[New]\n");
}

TEST(IniDocument, LineShapes) {
    const IniDocument doc = IniDocument::Parse(
        "orphan=1\n"
        "[ Spaced ]  trailing text\n"
        "  key  =  value = more  \n"
        "=nokey\n"
        "bare\n"
        ";k=comment\n"
        "[Unclosed\n"
        "u=1\n"
        "cut=ab" +
        std::string(1, '\0') + "cd\n");
    // Entries above the first header belong to no section, and an empty section name does not
    // reach them.
    EXPECT_EQ(doc.FindValue("", "orphan"), nullptr);
    // Blanks inside the brackets and text after them are ignored. Only the first '=' splits the
    // line, so the second stays in the value.
    EXPECT_EQ(*doc.FindValue("Spaced", "key"), "value = more");
    EXPECT_EQ(*doc.FindValue("Spaced", "bare"), "");
    EXPECT_EQ(doc.FindValue("Spaced", ";k"), nullptr);
    // "=nokey" has no key name and is left out, whereas "bare" counts as a key with an empty
    // value.
    EXPECT_EQ(doc.KeyNames("Spaced"), (std::vector<std::string>{"key", "bare"}));
    EXPECT_EQ(doc.SectionLines("Spaced"), (std::vector<std::string>{"key=value = more", "bare"}));
    // A header without its ']' still opens a section.
    EXPECT_EQ(*doc.FindValue("Unclosed", "u"), "1");
    // The value ends at the zero byte, so "cd" is not part of it.
    EXPECT_EQ(*doc.FindValue("Unclosed", "cut"), "ab");
}
