/*
 * Tests loading, walking and saving of XML documents on real files. The fixture gives each test a
 * scratch directory, and most tests write their input there, load it and collect what Walk visits
 * into strings to compare. The last test goes the other way: it saves an Element tree and loads
 * the result again.
 */
#include "platform/xml/xml_document.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace xml_document_test {

namespace fs = std::filesystem;
using plat::xml::Document;
using plat::xml::Element;

class XmlDocument : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's files.
        dir_ = fs::temp_directory_path() / ("vidcraft-xml-" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Write(const std::string& name, const std::string& text) {
        const fs::path p = dir_ / name;
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed to Load.
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    fs::path dir_;
};

TEST_F(XmlDocument, WalkGivesElementsInDocumentOrderWithAttributes) {
    Document doc;
    ASSERT_TRUE(doc.Load(Write("a.asx", "<asx version=\"3\"><entry><ref href=\"one\" x=\"y\"/></entry>"
                                         "<entry><ref href=\"two\"/></entry></asx>")));
    std::string seen;
    doc.Walk([&](const Element& e) {
        seen += e.name;
        for (const auto& [n, v] : e.attributes) seen += " " + n + "=" + v;
        seen += ";";
    });
    EXPECT_EQ(seen, "asx version=3;entry;ref href=one x=y;entry;ref href=two;");
}

// An external entity must not be expanded (it would read the marker file),
// nor may a DTD be loaded from anywhere.
TEST_F(XmlDocument, ExternalEntitiesAndDtdsAreNeverRead) {
    const std::string marker = Write("marker.txt", "SECRET-MARKER");
    const std::string dtd = Write("evil.dtd", "<!ENTITY leak SYSTEM \"file://" + marker + "\">");
    Document doc;
    const bool loaded = doc.Load(Write("x.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY e SYSTEM \"file://" +
                                                    marker + "\"> <!ENTITY % d SYSTEM \"file://" + dtd +
                                                    "\"> %d; ]>\n<r><ref href=\"&e;\" other=\"&leak;\"/></r>"));
    std::string all;
    doc.Walk([&](const Element& e) {
        for (const auto& [n, v] : e.attributes) all += v;
    });
    // Load may succeed or fail here, so its result is only printed on failure; what counts is that
    // no attribute value carries the marker's text.
    EXPECT_EQ(all.find("SECRET-MARKER"), std::string::npos) << all << " loaded=" << loaded;
}

TEST_F(XmlDocument, BrokenDocumentsGiveTheReasonAndLine) {
    Document doc;
    EXPECT_FALSE(doc.Load(Write("b.xml", "<a>\n<b>\n</a>")));
    EXPECT_FALSE(doc.Loaded());
    EXPECT_FALSE(doc.Error().reason.empty());
    // The closing "a" tag on the third line meets the still open "b", so the error is reported
    // there.
    EXPECT_EQ(doc.Error().line, 3);
    EXPECT_FALSE(doc.Load((dir_ / "missing.xml").string()));
    EXPECT_FALSE(doc.Error().reason.empty());
    EXPECT_FALSE(doc.LoadMemory("", 0));
    int visits = 0;
    doc.Walk([&](const Element&) { ++visits; });
    // The same Document went through three failed loads, and none may leave a tree behind for
    // Walk.
    EXPECT_EQ(visits, 0);
}

TEST_F(XmlDocument, SavedDocumentLoadsBackWithEscapedValues) {
    Element root{"tuvo", {}, {Element{"entry", {}, {Element{"href", {{"href", "http://h/a?b=1&c=\"2\"<>"}}, {}}}}}};
    const std::string path = (dir_ / "out.xml").string();
    ASSERT_TRUE(plat::xml::SaveDocument(path, root));
    Document doc;
    ASSERT_TRUE(doc.Load(path));
    std::string names, value;
    doc.Walk([&](const Element& e) {
        names += e.name + ";";
        if (!e.attributes.empty()) value = e.attributes[0].second;
    });
    EXPECT_EQ(names, "tuvo;entry;href;");
    EXPECT_EQ(value, "http://h/a?b=1&c=\"2\"<>");
    // Saving doesn't create parent directories, so a path below a missing one has to fail.
    EXPECT_FALSE(plat::xml::SaveDocument((dir_ / "no" / "such" / "dir.xml").string(), root));
}

}  // namespace xml_document_test
