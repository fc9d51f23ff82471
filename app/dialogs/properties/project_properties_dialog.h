#pragma once
// "Project/Film settings": a tab strip over the pages of a movie's
// properties. Mode 2 shows the movie settings page only; every other mode
// adds the synchronisation page. The movie information and project settings
// pages are not part of this program yet: their tabs are left out and the
// log says so. A tab click hides the page shown and shows its own; OK takes
// the pages' data (a page that refuses its values keeps the dialog open),
// Cancel changes nothing. The movie settings page gets its control update
// from the dialog's 100 ms timer while the modal loop runs.

#include <string>

#include "app/dialogs/movie/movie_settings_page.h"
#include "app/dialogs/movie/movie_sync_page.h"
#include "app/dialogs/properties/project_properties.h"
#include "gui/program/tuvo_beauty_dialog.h"

struct ProjektInfo;

// Tab set bits.
inline constexpr int kPropertyTabMovieSettings = 0x1;
inline constexpr int kPropertyTabInformation = 0x2;
inline constexpr int kPropertyTabProjectSettings = 0x4;
inline constexpr int kPropertyTabSynchronisation = 0x8;
// The tabs a mode asks for: 2 the movie settings only, any other all four.
int PropertyTabsOfMode(int mode);

class ProjectPropertiesDlg : public CQZTuvo_BeautyDialog {
    DECLARE_MESSAGE_MAP()
public:
    static constexpr UINT kTemplate = 1093;
    static constexpr const char* kLayoutFile = "ProjectPropertiesDlg.ini";
    static constexpr UINT kUpdateTimer = 1;
    static constexpr UINT kUpdateInterval = 100;  // ms

    ProjectPropertiesDlg(CWnd* parent, const ProjectPropertyValues& values, int startTab, int mode);

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // The values after OK.
    const ProjectPropertyValues& Values() const { return values_; }
    // The tab strip's tab count and the page shown (0 movie settings, 1 synchronisation).
    int TabCount() const { return tabCount_; }
    int ShownPage() const { return shownPage_; }
    CArrangementProperties& MoviePage() { return moviePage_; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CWnd* PageOfIndex(int index);
    void ShowPage(int index);

    ProjectPropertyValues values_;
    CArrangementProperties moviePage_;
    CArrangementSyncProperties syncPage_;
    int tabs_;
    int startTab_;
    int shownPage_ = -1;
    int tabCount_ = 0;
    bool hasSyncPage_ = false;
    UINT_PTR timer_ = 0;
};

// The properties of a movie edited in the dialog (start tab, mode as the
// callers give them) and written back on OK. False without a movie.
bool ShowProjectProperties(ProjektInfo* pi, int startTab, int mode);
