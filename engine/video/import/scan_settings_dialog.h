#pragma once
// The scan settings dialog: the name of scanned pictures, the switch that
// numbers the next pictures automatically, the scan folder, the format (BMP or
// JPEG) and the JPEG quality. OK asks before an existing file would be
// overwritten and stores the name, the format ("Twain Settings") and the
// quality; it answers IDOK. User-interface thread only.

#include <functional>
#include <string>
#include <vector>

#include "platform/afx/dialog.h"

inline constexpr int kScanNameEditId = 1001;
inline constexpr int kScanAutoNameCheckId = 1002;
inline constexpr int kScanFolderEditId = 1003;
inline constexpr int kScanBmpRadioId = 1004;
inline constexpr int kScanJpegRadioId = 1005;
inline constexpr int kScanQualityEditId = 1006;

class CTwainSettingsDlg : public CDialog {
public:
    CTwainSettingsDlg(CWnd* parent, std::string folder, std::string name, int format, bool autoName, int quality);

    INT_PTR DoModal() override;
    // Runs once the dialog is shown (tests script it from here).
    static std::function<void(CTwainSettingsDlg&)>& OnShown();

    const std::string& Folder() const { return folder_; }
    const std::string& Name() const { return name_; }
    int Format() const { return format_; }
    bool AutoName() const { return autoName_; }
    int Quality() const { return quality_; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    std::string Text(int id) const;
    bool Checked(int id) const;

    std::string folder_;
    std::string name_;
    int format_;
    bool autoName_;
    int quality_;
};
