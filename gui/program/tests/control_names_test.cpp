/*
 * Checks the lookups between control names and ids against the stored tables, in which each name
 * byte is inverted. One test decodes the table entries, looks them up and checks the sort order;
 * the other asks for names and ids that must find nothing.
 */
#include "gui/program/control_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gui/program/control_name_tables.h"

namespace control_names_test {

// Inverting twice gives the byte back, so this decodes a stored name: 0xB6 becomes 0x49, 'I'. The
// ending zero is not inverted, so the copy stops there.
std::string Plain(const char* stored) {
    std::string name = stored;
    for (char& c : name) c = static_cast<char>(static_cast<unsigned char>(c) ^ 0xFF);
    return name;
}

TEST(ControlNames, EveryStoredNameAndIdIsFoundBothWays) {
    ASSERT_GT(kControlIdsByNameCount, 2u);
    for (size_t i = 0; i < kControlIdsByNameCount; ++i) {
        const std::string name = Plain(kControlIdsByName[i].name);
        SCOPED_TRACE(name);
        EXPECT_EQ(LookupControlIdByName(name.c_str()), kControlIdsByName[i].id);
        if (i > 0) {
            // The order is that of the stored bytes, so plain letters run backwards: 'D' is stored
            // as 0xBB and sorts before 'C', stored as 0xBC. Strictly less also rules out
            // duplicates.
            EXPECT_LT(std::strcmp(kControlIdsByName[i - 1].name, kControlIdsByName[i].name), 0);
        }
    }
    for (size_t i = 0; i < kControlNamesByIdCount; ++i) {
        SCOPED_TRACE(kControlNamesById[i].id);
        EXPECT_EQ(LookupControlNameById(kControlNamesById[i].id), Plain(kControlNamesById[i].name));
        if (i > 0) {
            // Rising ids also make the first and last entries the smallest and largest, which the
            // next test relies on.
            EXPECT_LT(kControlNamesById[i - 1].id, kControlNamesById[i].id);
        }
    }
    // Stored complemented, generated from the program's own description.
    EXPECT_EQ(static_cast<unsigned char>(kControlIdsByName[0].name[0]) ^ 0xFF, 'I');
    EXPECT_EQ(LookupControlIdByName("IDC_TITLE_CAPTION"), 7900);
    EXPECT_EQ(LookupControlIdByName("IDD_NUMBER"), 280);
    EXPECT_EQ(LookupControlNameById(384), "IDC_NUMBER_EDIT");
}

TEST(ControlNames, UnknownTooLongAndOutOfRangeAsksFindNothing) {
    const std::string longest(511, 'I');
    const std::string tooLong(512, 'I');
    // Begins with a known name, so a lookup that compared only the start would wrongly find it.
    std::string overlong = "IDC_TITLE_CAPTION";
    overlong += std::string(600, 'X');
    for (const char* name : {"", "I", "IDC_", "IDC_TITLE_CAPTIO", "IDC_TITLE_CAPTIONS", "idc_title_caption",
                             "ZZZZ", "\xff\xff", longest.c_str(), tooLong.c_str(), overlong.c_str()}) {
        SCOPED_TRACE(std::string(name).substr(0, 40));
        EXPECT_EQ(LookupControlIdByName(name), -1);
    }
    EXPECT_EQ(LookupControlIdByName(nullptr), -1);
    const int smallest = kControlNamesById[0].id;
    const int largest = kControlNamesById[kControlNamesByIdCount - 1].id;
    for (int id : {smallest - 1, largest + 1, INT32_MIN, INT32_MAX, 7495}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(LookupControlNameById(id), "");
    }
}

}  // namespace control_names_test
