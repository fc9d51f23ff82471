/*
 * Checks the catalogue of program texts, the lookup by number and the ways a missing text is
 * reported. The catalogue itself is tested for order and null texts, then single entries are
 * compared with their wording. The last test passes catalogue texts to the run-time formatter,
 * since some of them contain places for arguments.
 */
#include "core/text/string_table.h"

#include <gtest/gtest.h>

#include <string>

#include "core/text/text_format.h"

namespace {

TEST(StringTable, CatalogueIsSortedWithoutDuplicates)
{
    const auto table = ProgramStringCatalogue();
    // Without a minimum size, the loops below would pass on an empty table.
    ASSERT_GT(table.size(), 100u);
    for (size_t i = 1; i < table.size(); ++i) {
        // Strictly less rules out both a wrong order and a repeated id.
        EXPECT_LT(table[i - 1].id, table[i].id) << "entry " << i;
    }
    for (const ProgramString& entry : table) {
        ASSERT_NE(entry.text, nullptr) << entry.id;
    }
}

TEST(StringTable, TextsAsTheProgramShowsThem)
{
    EXPECT_STREQ(FindProgramString(183), "Don't show this message again");
    EXPECT_STREQ(FindProgramString(2719), "OK");
    EXPECT_STREQ(FindProgramString(1583), "Cancel");
    EXPECT_STREQ(FindProgramString(1638), "Yes");
    EXPECT_STREQ(FindProgramString(1940), "No");
    EXPECT_STREQ(FindProgramString(7181), "KB");
    EXPECT_STREQ(FindProgramString(5643),
                 "No %s object has been selected.\nTo use this function, a corresponding object "
                 "has to be selected.");
    EXPECT_STREQ(FindProgramString(1495), "The file\n%s\nis already open! Please use a different name.");
    // An unknown number gives a null pointer, so callers have to check before they use the text.
    EXPECT_EQ(FindProgramString(0), nullptr);
    EXPECT_EQ(FindProgramString(999999), nullptr);
    EXPECT_TRUE(HasProgramString(1583));
    EXPECT_FALSE(HasProgramString(-1));
}

// Every text the panorama tool shows or hands its library is there.
TEST(StringTable, PanoramaTextsAreThere)
{
    for (long id : {8090L, 8091L, 8092L, 8093L, 8097L, 8098L, 8099L, 8100L, 8101L, 8102L, 8103L, 8104L, 8105L, 8107L,
                    8108L, 8159L}) {
        EXPECT_TRUE(HasProgramString(id)) << id;
    }
    EXPECT_STREQ(FindProgramString(8105), "Save panorama as...");
    // rfind with position 0 matches only at the start, so this is a prefix test and the rest of
    // the text may change freely.
    EXPECT_EQ(std::string(FindProgramString(8108)).rfind("The panorama cannot be created; to many images have been selected.", 0),
              0u);
    EXPECT_EQ(std::string(FindProgramString(8107)).rfind("You have only selected one image.", 0), 0u);
}

TEST(StringTable, MissingTextsAreNamedByTheirNumber)
{
    EXPECT_EQ(LoadMessageText(999999), "Error #999999");
    EXPECT_EQ(LoadMessageText(2719), "OK");
    // The same missing number gives a visible message from LoadMessageText but an empty text here.
    EXPECT_EQ(LoadStringLogged(999999), "");
    EXPECT_EQ(LoadStringLogged(1638), "Yes");
}

TEST(StringTable, CatalogueFormatsFillOnlyWithArguments)
{
    // A catalogue text with places stays literal without arguments...
    EXPECT_EQ(FormatRuntime(FindProgramString(1495), {}),
              "The file\n%s\nis already open! Please use a different name.");
    // ...and takes its argument when one is given.
    EXPECT_EQ(FormatRuntimeArgs(FindProgramString(1495), "/tmp/a%d.wav"),
              "The file\n/tmp/a%d.wav\nis already open! Please use a different name.");
}

}  // namespace
