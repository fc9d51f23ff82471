#pragma once
// The file properties dialog of a wave file or a loaded wave project as
// logic: the nine texts it shows (file name, length, audio format, tempo,
// key, comment, software, copyright and the hidden name), filled from the
// project or read from the file. The window itself comes with the GUI; the
// logic hands the filled dialog to IWaveInfoUi, whose default shows nothing.

#include <cstdint>
#include <string>

struct ProjektInfo;

inline constexpr int kWaveInfoTemplate = 263;
inline constexpr const char* kWaveInfoCaption = "File properties";

// Controls and their texts.
inline constexpr int kWaveInfoPath = 334;
inline constexpr int kWaveInfoLength = 941;
inline constexpr int kWaveInfoFormat = 469;
inline constexpr int kWaveInfoTempo = 244;
inline constexpr int kWaveInfoKey = 245;
inline constexpr int kWaveInfoComment = 338;
inline constexpr int kWaveInfoSoftware = 337;
inline constexpr int kWaveInfoCopyright = 335;
inline constexpr int kWaveInfoName = 333;  // hidden
inline constexpr int kWaveInfoKeyLabel = 535;
inline constexpr int kWaveInfoClose = 1;

// What an empty key, tempo, copyright or software text shows.
inline constexpr const char* kWaveInfoEmpty = "---";

class CWaveInfo {
public:
    // Fills the texts: the path, then the project's tempo ("%6.2f" of its base
    // tempo), key and INFO texts, or without a project what the file holds
    // (a file that cannot be opened leaves them empty; the error goes to the
    // log). Empty key, tempo, copyright and software texts become "---".
    void Fill(ProjektInfo* project, const std::string& path);

    // The text of a control ("" for ids the dialog does not have) and its label.
    std::string ControlText(int id) const;
    static const char* ControlLabel(int id);

    // A right mouse button release anywhere closes the dialog like "Close".
    void OnRightButtonUp() { closed_ = true; }
    void OnClose() { closed_ = true; }
    bool IsClosed() const { return closed_; }

    std::string m_Path;
    std::string m_Length = "0 sec.";
    std::string m_Format;
    std::string m_Tempo;
    std::string m_Key;
    std::string m_Comment;
    std::string m_Software;
    std::string m_Copyright;
    std::string m_Name;

private:
    bool closed_ = false;
};

class IWaveInfoUi {
public:
    virtual ~IWaveInfoUi() = default;
    // Shows the filled dialog modally until it is closed. Without a user
    // interface nothing is shown.
    virtual void RunModal(CWaveInfo& /*dialog*/) {}
};

// Installs the user interface (null: none).
void SetWaveInfoUi(IWaveInfoUi* ui);

// Fills a dialog for the project (or null) and the file path and shows it.
// The two reserved values are not used.
void ShowWaveInfo(ProjektInfo* project, const char* path, int32_t reserved1, int32_t reserved2);
