#pragma once
// The scan source chooser: a list of the sources the scanner library knows,
// the scanner's current source selected (else the first). OK makes the
// selected one the scanner's source; Cancel changes nothing. User-interface
// thread only.

#include <functional>
#include <string>
#include <vector>

#include "platform/afx/dialog.h"

class CTwain;

inline constexpr int kScanSourceListId = 1001;

// Shown instead of the chooser when the scanner library knows no source.
inline constexpr const char* kNoScanSourceText =
    "No scanner was found. Please check the connection to your scanner and make sure it is switched on.";

class CTwainSourceDlg : public CDialog {
public:
    CTwainSourceDlg(CWnd* parent, std::vector<std::string> sources, std::string current);

    INT_PTR DoModal() override;
    // Runs once the dialog is shown (tests script it from here).
    static std::function<void(CTwainSourceDlg&)>& OnShown();

    // The rows the list window shows, top to bottom (empty before it is shown).
    std::vector<std::string> ListedRows() const;
    // The source chosen with OK; empty before or after Cancel.
    const std::string& Chosen() const { return chosen_; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    std::vector<std::string> sources_;
    std::string current_;
    std::string chosen_;
};

// Binds the scanner to `owner` ("Unable to load Twain Driver." without the
// library), then lets the user choose among its sources. True when a source
// was chosen and selected; false after Cancel, without the library, or
// without any source (kNoScanSourceText shown), leaving the scanner's source
// as it was.
bool ChooseScanSource(CTwain& twain, HWND owner);
