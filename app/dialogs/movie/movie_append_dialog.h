#pragma once
// "Append movie": the user picks an opened movie, a recently edited one or a
// movie file, and OK appends it to the end of the current movie.

#include <string>
#include <vector>

#include "gui/program/tuvo_beauty_dialog.h"

struct ProjektInfo;

class CFilmAppend : public CQZTuvo_BeautyDialog {
    DECLARE_MESSAGE_MAP()
public:
    static constexpr UINT kTemplate = 7309;
    static constexpr const char* kLayoutFile = "CFilmAppend.ini";
    enum Choice { kChoiceNone = -1, kChoiceOpened = 0, kChoiceRecent = 1, kChoiceFile = 2 };

    explicit CFilmAppend(ProjektInfo* target, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    int Choice() const { return choice_; }
    const std::string& ChosenFileName() const { return fileName_; }
    // The full path of the movie the OK button would append (empty: none).
    std::string ChosenPath() const;

private:
    void FillOpenedMovies();
    void FillRecentMovies(const std::vector<std::string>& candidates);
    void ShowChoice();
    void TakeChoiceFromControls();
    void OnRadio() { TakeChoiceFromControls(); }
    void OnBrowse();

    ProjektInfo* target_;
    std::string fileName_;
    int choice_ = kChoiceNone;
    // The full path of each row of the two lists; a row's item data is its index.
    std::vector<std::string> openedPaths_;
    std::vector<std::string> recentPaths_;
};

// The handler of "Append movie...": runs the dialog for a shown project; 0
// (nothing opened) otherwise.
INT_PTR AppendMovieDialog(ProjektInfo* target);
