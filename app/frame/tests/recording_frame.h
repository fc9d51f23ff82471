#pragma once
// A main frame of the kind the program makes, recording the commands that
// reach its map (all but the menu buttons', which open their menus).

#include <vector>

#include "app/frame/main_frame.h"

namespace main_frame_test {

class MenuFrame : public CMainFrame {
    DECLARE_MESSAGE_MAP()
public:
    std::vector<UINT> commands;
    void OnChosen(UINT id) { commands.push_back(id); }
};

}  // namespace main_frame_test
