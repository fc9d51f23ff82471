/*
 * Checks the parser on a table of raw lists with the paths each should give, then writes paths
 * with awkward characters as a list and parses that list back.
 */
#include "platform/x11/uri_list.h"

#include <gtest/gtest.h>

namespace {

TEST(UriList, ReadsLocalFilesAndLeavesOutWhatIsNotOne) {
    const struct {
        const char* list;
        std::vector<std::string> paths;
    } cases[] = {
        {"file:///tmp/a.wav\r\nfile:///tmp/b%20c.avi\r\n", {"/tmp/a.wav", "/tmp/b c.avi"}},
        {"file://localhost/x/y\nfile:/z", {"/x/y", "/z"}},
        {"# comment\r\n\r\nfile:///only", {"/only"}},
        {"file://otherhost/etc/passwd\r\nhttp://example.org/a\r\n", {}},
        {"file:///bad%2\r\nfile:///bad%zz\r\nfile:///nul%00x\r\nfile:///ok%c3%a4", {"/ok\xc3\xa4"}},
        {"file://\r\nfile:relative\r\nfile:///", {"/"}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(plat::x11::ParseUriList(c.list), c.paths) << c.list;
}

TEST(UriList, WritesWhatItReadsBack) {
    const std::vector<std::string> paths = {"/tmp/a b/%c.wav", "/t\xc3\xa4st/#1?.avi",
                                            "/plain-name_1.~"};
    const std::string list = plat::x11::MakeUriList(paths);
    // The 27 characters are the 26 of the encoded URI and its CR. The literal percent sign must
    // become %25, or "%c" would be read back as an escape.
    EXPECT_EQ(list.substr(0, 27), "file:///tmp/a%20b/%25c.wav\r");
    EXPECT_EQ(plat::x11::ParseUriList(list), paths);
}

}  // namespace
