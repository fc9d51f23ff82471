#pragma once
// The object volume popup: a small captionless skinned popup with a vertical
// fader (0..600, 0.1 dB a step) and a "Mute" check box for one object, or
// for every sound object of the project. It changes the volume while the
// fader moves and, run modelessly, closes and frees itself on the first
// deactivation.

#include <climits>

#include "gui/program/tuvo_beauty_dialog.h"
#include "gui/valuecontrols/fader.h"

struct PlayListEntry;
struct ProjektInfo;

class CObjectVolumeDlg : public CQZTuvo_BeautyDialog {
    DECLARE_MESSAGE_MAP()
public:
    static constexpr UINT kTemplate = 1013;
    static constexpr const char* kLayoutFile = "CObjectVolumeDlg.ini";
    static constexpr int kNotGiven = INT_MAX;

    // Without an object: the project's first audio object, all objects on.
    CObjectVolumeDlg(ProjektInfo* pi, PlayListEntry* ple, CWnd* parent, bool showMute);

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;

    void SetRequestedPosition(int x, int y) {
        x_ = x;
        y_ = y;
    }
    CQZ_Fader& Fader() { return fader_; }
    PlayListEntry* Object() const { return object_; }
    bool AllObjects() const { return allObjects_; }
    bool Closing() const { return closing_; }

protected:
    void PostNcDestroy() override;

private:
    int OnCreate(CREATESTRUCT* create);
    void OnVScroll();
    void OnMuteClicked();
    void OnActivate(UINT state, CWnd* other, BOOL minimized);

    ProjektInfo* pi_;
    PlayListEntry* object_;
    CQZ_Fader fader_;
    int x_ = kNotGiven;
    int y_ = kNotGiven;
    bool mute_ = false;
    bool closing_ = false;
    bool modal_ = false;
    bool allObjects_ = false;
    bool showMute_;
};

// Opens the popup modelessly at (x, y) in the client coordinates of the
// window (screen coordinates without one); INT_MAX leaves a coordinate to
// the centring. 0 for a null project or when the popup cannot be created.
int OpenObjectVolumePopup(ProjektInfo* pi, PlayListEntry* ple, CWnd* window, int x, int y, bool showMute);
