#pragma once
// "Object properties" (Ctrl+E): a modal dialog on the object dialog base
// about the current object of a movie, with a tab per page that suits its
// media: "General information" always, "Tempo/Pitch" for sound and
// "Interlace/Deinterlace" for a source with a video stream. OK takes the
// pages' values back into the model and gives a new aspect ratio or
// interlace setting to the other selected visual objects of other media
// when the user says so; everything OK changes is one undo step. The tempo
// page's buttons change the model at once, each its own undo step. After
// the dialog the program offers to adapt the movie to a new aspect ratio
// and to carry a new interlace setting over to the objects of the same file.
//
// The dialog and its pages open in the skin layouts "ObjectedDlg.ini",
// "ObjectedInformationDlg.ini", "ObjectedAudioDlg.ini" and "ObjectedVideoDlg.ini".

#include <cstdint>
#include <memory>

#include "app/arranger/dialogs/object_information.h"
#include "app/arranger/dialogs/object_tempo.h"
#include "gui/controls/tab/tab_ctrl.h"
#include "gui/widgets/object_dialog/base_prev_next_dialog.h"

struct PlayListEntry;
struct ProjektInfo;

// A page of the dialog: a child of its tab control. Its OK and Cancel go to
// the dialog that owns the tab control.
class CObjectEdPage : public CQZTuvo_BeautyDialog {
public:
    CObjectEdPage(UINT templateId, ProjektInfo* pi, PlayListEntry* ple);
    void SetOwnerDialog(HWND owner) { owner_ = owner; }
    // Whether the page takes its values; a page that refuses one tells the
    // user (a warning beep, the control in focus) and OK stops before any
    // page has written anything.
    virtual bool Accepts() { return true; }
    // Writes the page's values back; false stops OK.
    virtual bool Commit() { return true; }
    uint32_t ChangeFlags() const { return changeFlags_; }

protected:
    void OnOK() override;
    void OnCancel() override;
    // Places the page's controls from its layout file.
    void Place(const char* fileName, const std::map<std::string, int>& names);

    ProjektInfo* pi_;
    PlayListEntry* ple_;
    uint32_t changeFlags_ = 0;
    HWND owner_ = nullptr;
};

class CObjectEdPage1 : public CObjectEdPage {
public:
    static constexpr const char* kLayoutFile = "ObjectedInformationDlg.ini";
    CObjectEdPage1(ProjektInfo* pi, PlayListEntry* ple);
    BOOL OnInitDialog() override;
    bool Accepts() override;
    bool Commit() override;
    ObjectInformation* Information() { return information_.get(); }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ShowTexts();
    InformationValues TypedValues() const;
    std::unique_ptr<ObjectInformation> information_;
};

class CObjectEdPage2 : public CObjectEdPage {
public:
    static constexpr const char* kLayoutFile = "ObjectedAudioDlg.ini";
    CObjectEdPage2(ProjektInfo* pi, PlayListEntry* ple);
    BOOL OnInitDialog() override;
    bool Commit() override;
    ObjectTempo& Tempo() { return tempo_; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ShowTexts();
    ObjectTempo tempo_;
};

class CObjectEdPage3 : public CObjectEdPage {
public:
    static constexpr const char* kLayoutFile = "ObjectedVideoDlg.ini";
    CObjectEdPage3(ProjektInfo* pi, PlayListEntry* ple);
    BOOL OnInitDialog() override;
    bool Commit() override;
};

class CObjectEd : public CBasePrevNextDialog<>, public CQZ_TabCtrlListener {
public:
    static constexpr const char* kLayoutFile = "ObjectedDlg.ini";
    CObjectEd(ProjektInfo* pi, PlayListEntry* ple, CWnd* parent = nullptr);
    ~CObjectEd() override;

    BOOL OnInitDialog() override;
    void ApplyToObject(PlayListEntry* ple) override;
    bool IsObjectChanged() override { return changeFlags_ != 0; }
    bool IsMultiSelectionCandidate(PlayListEntry* ple) override;
    void OnTabCtrlPaint(CQZ_Sender*, CDC* dc, const RECT* page) override;

    uint32_t PageFlags() const { return pageFlags_; }
    int TabCount() const { return tabCount_; }
    int CurrentTab() const { return currentTab_; }
    void SelectTab(int index);
    CObjectEdPage1* InformationPage() { return page1_.get(); }
    CObjectEdPage2* TempoPage() { return page2_.get(); }
    CObjectEdPage3* InterlacePage() { return page3_.get(); }
    // Whether OK changed anything (then it took the one undo step).
    bool Changed() const { return changed_; }

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnOK() override;

private:
    bool MakePage(CObjectEdPage& page, UINT templateId);
    void SetUpTabs();
    CObjectEdPage* PageOfTab(int index);

    PlayListEntry* object_;
    CQZ_TabCtrl tabs_;
    std::unique_ptr<CObjectEdPage1> page1_;
    std::unique_ptr<CObjectEdPage2> page2_;
    std::unique_ptr<CObjectEdPage3> page3_;
    uint32_t pageFlags_ = 0;
    int tabCount_ = 0;
    int currentTab_ = -1;
    uint32_t changeFlags_ = 0;
    bool changed_ = false;
};

// The handler of "Object properties...": the dialog about the movie's
// current object, then the questions that follow it. False without a movie
// or a current object (nothing shown); an object given is the one shown.
bool ShowObjectProperties(ProjektInfo* pi, PlayListEntry* ple = nullptr);
