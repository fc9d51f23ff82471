#pragma once
// Shared by the move tests: stretch services that count the transition
// rebuilds and still make them.

#include "model/editing/object_stretch_services.h"

namespace move_test {

class CountingStretchServices : public IObjectStretchServices {
public:
    void UpdateProjectTransitions(ProjektInfo* pi, int flag) override {
        ++rebuilds;
        IObjectStretchServices::UpdateProjectTransitions(pi, flag);
    }
    int rebuilds = 0;
};

}  // namespace move_test
