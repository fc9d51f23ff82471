#pragma once
// The MIDI machine control set-up the synchronisation page opens. The MIDI
// machine control does not exist yet: running the dialog answers "not
// available" and changes nothing.

#include "platform/afx/dialog.h"

struct ProjektInfo;

class CMMCSetup {
public:
    explicit CMMCSetup(CWnd* parent) : m_parent(parent) {}
    void SetProject(ProjektInfo* pi) { m_project = pi; }
    // -1 with LastError() "not available" until the machine control lands.
    INT_PTR DoModal();
    const char* LastError() const { return m_error; }

private:
    CWnd* m_parent;
    ProjektInfo* m_project = nullptr;
    const char* m_error = "";
};
