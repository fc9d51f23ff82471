/*
 * Holds one process-wide pointer to the installed command table, stored and loaded atomically,
 * null until one is set.
 */
#include "app/arranger/storyboard_command_table.h"

#include <atomic>

namespace {

std::atomic<const StoryboardCommandTable*> g_table{nullptr};

}  // namespace

void SetStoryboardCommandTable(const StoryboardCommandTable* table) { g_table.store(table); }
const StoryboardCommandTable* GetStoryboardCommandTable() { return g_table.load(); }
