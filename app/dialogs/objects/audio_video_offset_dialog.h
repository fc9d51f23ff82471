#pragma once
// "Audio-video offset": steps the sound of the current object against its
// picture by one or five frames, lets the user listen, and on OK keeps the
// result as one undo step or on Cancel restores the project as it was.

#include "gui/program/tuvo_beauty_dialog.h"

struct PlayListEntry;
struct ProjektInfo;

class CAudioVideoOffset : public CQZTuvo_BeautyDialog {
    DECLARE_MESSAGE_MAP()
public:
    static constexpr UINT kTemplate = 1098;
    static constexpr const char* kLayoutFile = "CAudioVideoOffset.ini";

    explicit CAudioVideoOffset(ProjektInfo* pi, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    PlayListEntry* Object() const { return object_; }
    // The snapshot taken at opening (null until the skin loaded).
    ProjektInfo* Snapshot() const { return snapshot_; }

private:
    void Step(int frames);
    void OnBack5() { Step(-5); }
    void OnBack1() { Step(-1); }
    void OnForward1() { Step(1); }
    void OnForward5() { Step(5); }
    void OnReset();
    void OnPlay();
    void OnStop();
    void ShowOffset();

    ProjektInfo* pi_;
    PlayListEntry* object_;
    ProjektInfo* snapshot_ = nullptr;
};

// The handler of "Set audio/video offset...": opens the dialog modally when
// the project has an object to shift; nothing otherwise (and nothing said).
// The answer is the dialog's result, or 0 when it did not open.
INT_PTR ShowAudioVideoOffsetDialog(ProjektInfo* pi);
