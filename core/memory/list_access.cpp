/*
 * Defines the shared list lock; constinit and the assertion enforce its static lifetime rules at
 * compile time.
 */
#include "core/memory/list_access.h"

#include <type_traits>

constinit std::recursive_mutex g_ListAccessLock;

static_assert(std::is_trivially_destructible_v<std::recursive_mutex>,
              "the list lock must stay usable while statics are destroyed");
