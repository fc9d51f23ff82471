#include "platform/afx/text.h"

#include <gtest/gtest.h>

TEST(AfxString, FormatAndAppendFormat) {
    CString s;
    s.Format("%s=%d (%.2f) %05x", "size", -42, 1.5, 0xbeef);
    EXPECT_EQ(s, "size=-42 (1.50) 0beef");
    s.AppendFormat(" + %s", "Grüße");
    EXPECT_EQ(s, "size=-42 (1.50) 0beef + Grüße");
    s.Format("%s", "");
    EXPECT_TRUE(s.IsEmpty());
    // Longer than any fixed buffer a formatter might keep.
    s.Format("%2000d|", 7);
    EXPECT_EQ(s.GetLength(), 2001);
}

TEST(AfxString, CutsNeverSplitACharacter) {
    // "aé中🎬z": a(1) é(2) 中(3) 🎬(4) z(1) = 11 bytes.
    const CString s("a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x8E\xAC" "z");
    ASSERT_EQ(s.GetLength(), 11);
    struct Case {
        int n;
        const char* left;
    } const lefts[] = {
        {0, ""}, {1, "a"}, {2, "a"}, {3, "a\xC3\xA9"}, {5, "a\xC3\xA9"}, {6, "a\xC3\xA9\xE4\xB8\xAD"},
        {9, "a\xC3\xA9\xE4\xB8\xAD"}, {11, s}, {99, s}, {-3, ""},
    };
    for (const Case& c : lefts) {
        EXPECT_EQ(s.Left(c.n), c.left) << c.n;
        // The two halves of every cut give the whole string back.
        EXPECT_EQ(s.Left(c.n) + s.Mid(c.n), s) << c.n;
    }
    EXPECT_EQ(s.Mid(2, 3), "\xC3\xA9");            // both ends move back to a start
    EXPECT_EQ(s.Right(1), "z");
    EXPECT_EQ(s.Right(3), "\xF0\x9F\x8E\xAC" "z");  // starts at the emoji it fell into
    CString t = s;
    t.Truncate(8);
    EXPECT_EQ(t, "a\xC3\xA9\xE4\xB8\xAD");
    t = s;
    t.Delete(2, 2);  // from inside é to inside 中: removes é only
    EXPECT_EQ(t, "a\xE4\xB8\xAD\xF0\x9F\x8E\xAC" "z");
    t = s;
    t.Insert(2, "-");
    EXPECT_EQ(t, "a-\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x8E\xAC" "z");
}

TEST(AfxString, SearchReplaceTrimAndCompare) {
    CString s("  alpha,beta,,gamma  ");
    EXPECT_EQ(s.Find("beta"), 8);
    EXPECT_EQ(s.Find('a', 5), 6);
    EXPECT_EQ(s.Find('a', 99), -1);
    EXPECT_EQ(s.ReverseFind(','), 13);
    s.Trim();
    EXPECT_EQ(s, "alpha,beta,,gamma");
    int at = 0;
    std::vector<std::string> tokens;
    for (CString tok = s.Tokenize(",", at); at >= 0; tok = s.Tokenize(",", at)) tokens.push_back(tok.str());
    EXPECT_EQ(tokens, (std::vector<std::string>{"alpha", "beta", "gamma"}));
    EXPECT_EQ(s.Replace(",", ";;"), 3);
    EXPECT_EQ(s, "alpha;;beta;;;;gamma");
    EXPECT_EQ(s.Replace("", "x"), 0);
    EXPECT_EQ(s.Remove(';'), 6);
    EXPECT_EQ(CString("Straße").MakeUpper(), "STRAßE");  // only ASCII letters change
    EXPECT_EQ(CString("Video").CompareNoCase("VIDEO"), 0);
    EXPECT_LT(CString("a").CompareNoCase("B"), 0);
    EXPECT_GT(CString("ab").CompareNoCase("A"), 0);
    EXPECT_EQ(CString().GetAt(3), '\0');
}

TEST(AfxString, BufferRoundTrip) {
    CString s("abc");
    char* p = s.GetBuffer(10);
    std::snprintf(p, 10, "%s", "xyz12");
    s.ReleaseBuffer();
    EXPECT_EQ(s, "xyz12");
    s.GetBuffer(4);
    s.ReleaseBuffer(2);
    EXPECT_EQ(s, "xy");
}
