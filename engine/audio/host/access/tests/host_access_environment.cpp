// The test program's audio hosts answer as the program's do: the accessors are
// installed before the first test, whichever test asks a host first.

#include <gtest/gtest.h>

#include "engine/audio/host/access/host_access.h"

namespace host_access_environment {

class HostAccessInstalled : public ::testing::Environment {
public:
    void SetUp() override { InstallHostAccess(); }
};

[[maybe_unused]] ::testing::Environment* const kInstalled =
    ::testing::AddGlobalTestEnvironment(new HostAccessInstalled);

}  // namespace host_access_environment
