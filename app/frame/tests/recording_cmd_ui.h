#pragma once
// An update request that keeps what the rule decided: -1 while untouched.

#include "platform/afx/cmd_target.h"

struct RecordingCmdUi : CCmdUI {
    explicit RecordingCmdUi(UINT id) { m_nID = id; }
    int enabled = -1;
    int check = -1;
    void Enable(BOOL on) override { enabled = on ? 1 : 0; }
    void SetCheck(int c) override { check = c; }
};
