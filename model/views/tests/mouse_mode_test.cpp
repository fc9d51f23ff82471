/*
 * Checks the mapping between mouse command numbers and mode bits in both directions, and how a
 * project's intelligent editing setting masks the process-wide mouse mode. The second test changes
 * that shared mode, so it saves the old value and puts it back at the end.
 */
#include "model/views/mouse_mode.h"

#include <gtest/gtest.h>

namespace mouse_mode_test {

TEST(MouseMode, CommandsAndModesMapBothWays) {
    const struct {
        int32_t command;
        uint32_t mode;
    } table[] = {{482, 0x402}, {483, 0x2}, {484, 0x4}, {485, 0x4002}, {486, 0x2002}, {487, 0x8002}, {488, 0x40000}};
    for (const auto& row : table) {
        EXPECT_EQ(MouseModeFromCommand(row.command), row.mode) << row.command;
        EXPECT_EQ(CommandFromMouseMode(row.mode), row.command) << row.command;
    }
    // Unknown input falls back to the last pair of the table, in either direction.
    EXPECT_EQ(MouseModeFromCommand(999), 0x40000u);
    EXPECT_EQ(CommandFromMouseMode(0x1), 488);
}

TEST(MouseMode, AProjectWithoutIntelligentEditingClearsTheIntelligentBit) {
    const uint32_t saved = GetMouseMode();
    SetMouseMode(MouseModeFromCommand(kMouseCommandIntelligent));
    const auto* pi = reinterpret_cast<const ProjektInfo*>(&saved);  // only the address is used
    EXPECT_TRUE(IsMouseModeActive(kMouseModeIntelligent, pi));
    EXPECT_TRUE(IsMouseModeCommandChecked(482, pi));
    SetIntelligentEditing(pi, false);
    EXPECT_FALSE(IsMouseModeActive(kMouseModeIntelligent, pi));
    EXPECT_TRUE(IsMouseModeActive(0x2, pi));  // the object bit stays
    EXPECT_FALSE(IsMouseModeCommandChecked(482, pi));
    // Without a project there is no setting to mask the mode, so the bit counts as active again.
    EXPECT_TRUE(IsMouseModeActive(kMouseModeIntelligent, nullptr));
    EXPECT_TRUE(IsMouseModeCommandChecked(482, nullptr));
    SetIntelligentEditing(pi, true);
    EXPECT_TRUE(IsMouseModeCommandChecked(482, pi));
    SetMouseMode(saved);
}

}  // namespace mouse_mode_test
