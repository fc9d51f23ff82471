// The model's record headers compile together and every record starts with its list node.
#include <cstddef>

#include <gtest/gtest.h>

#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/records/marker_list_entry.h"
#include "model/records/range_list_entry.h"
#include "model/records/rubber_list_entry.h"

// Pins the memory layout of the model's records at run time. Offset zero for the node means that a
// node's address is also its record's address, so code walking a list can cast from one to the
// other. The second test guards the sizes of the buffers embedded in the records, which a changed
// array bound would alter.
TEST(RecordHeaders, EveryRecordStartsWithItsListNode) {
    EXPECT_EQ(offsetof(ProjektInfo, pi_Node), 0u);
    EXPECT_EQ(offsetof(SampleInfo, si_Node), 0u);
    EXPECT_EQ(offsetof(BlockEntry, be_Node), 0u);
    EXPECT_EQ(offsetof(PlayListEntry, ple_Node), 0u);
    EXPECT_EQ(offsetof(MarkerListEntry, mle_Node), 0u);
    EXPECT_EQ(offsetof(RangeListEntry, ble_Node), 0u);
    EXPECT_EQ(offsetof(RubberListEntry, rle_Node), 0u);
}

TEST(RecordHeaders, FixedBuffersKeepTheirSizes) {
    ProjektInfo pi{};
    PlayListEntry ple{};
    MarkerListEntry mle{};
    RangeListEntry rle{};
    EXPECT_EQ(sizeof pi.pi_FileName, 260u);
    EXPECT_EQ(sizeof pi.pi_DirName, 260u);
    EXPECT_EQ(sizeof ple.ple_Name, 32u);
    EXPECT_EQ(sizeof ple.ple_SourceFileName, 260u);
    // Dividing by the element size gives 119 elements whatever their type; the other checks are in
    // bytes.
    EXPECT_EQ(sizeof ple.ple_FXValues / sizeof ple.ple_FXValues[0], 119u);
    EXPECT_EQ(sizeof mle.mle_Name, 36u);
    EXPECT_EQ(sizeof rle.ble_ShortName, 8u);
    EXPECT_EQ(sizeof rle.ble_Text, 256u);
}
