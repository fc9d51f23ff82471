#pragma once
// The application's settings store: the program's own settings file (the
// configuration manager's user INI). Reads and writes go to the file's one
// in-memory copy, which is written back when it is saved or released (the
// manager's Reset at shut-down). Program texts and the main window are
// answered by the in-memory services until the application's window exists.

#include <cstdint>
#include <string>
#include <vector>

#include "core/messages/app_services.h"

// One set of the chapter-marker generator's settings ("User" kind 1,
// "AutoBurn" kind 3).
struct ChapterMarkerSettings {
    int32_t option = 0;
    int32_t scanTrack = 0;
    int32_t interval = 0;
    int32_t numMarkers = 0;
    int32_t useRange = 0;
    int32_t removeOld = 0;
    int32_t cutObjectsAtMarkers = 0;
    int32_t nameOption = 0;
    char defaultName[32] = {};
};
inline constexpr int kChapterMarkersUser = 1;
inline constexpr int kChapterMarkersAutoBurn = 3;

//
// Texts hold no line breaks in the file: a CR LF pair is stored as the three
// characters '\\', '\\', 'n' and read back as one line feed; any other line
// break is refused (the write fails and the file keeps what it had).
// The answers of the program's main frame and shell that the settings file's
// services pass on: installed by the program once it has them (the main frame
// registers itself there), removed before they go. Without them the in-memory
// services answer: no main frame, the built-in short program name.
// HasMainFrame may be asked from any thread.
class IProgramShellAnswers {
public:
    virtual ~IProgramShellAnswers() = default;
    virtual bool HasMainFrame() = 0;
    virtual void FocusMainFrame() = 0;
    virtual void SetMainFrameHintText(const std::string& text) = 0;
    // Empty when the program has none yet (the in-memory answer is given then).
    virtual std::string GetProgramTextShort() = 0;
};
// Null removes them; the caller keeps ownership.
void SetProgramShellAnswers(IProgramShellAnswers* answers);

class CProgramIniAppServices final : public IAppServices {
public:
    // The integer reader of the file: leading sign and digits ("abc" gives 0);
    // the default when the key is missing or its text empty.
    int GetIniNumber(const std::string& section, const std::string& key, int def);
    // The default also for a text that holds no number or one outside the range.
    int GetIniInt(const std::string& section, const std::string& key, int def) override;
    double GetIniDouble(const std::string& section, const std::string& key, double def);
    bool WriteIniDouble(const std::string& section, const std::string& key, double value, const double* oldValue);
    // The keys of the section's entries, in file order (empty when none).
    std::vector<std::string> GetIniSection(const std::string& section);
    // Removes the section with its keys; false when the file cannot be had.
    bool DeleteIniSection(const std::string& section);
    // Writes the file's changes to disk now, replacing the file in one step;
    // false (the changes kept) when that fails.
    bool SaveIni();

    // A chapter-marker settings set of the section; all zero for a kind other
    // than 1 and 3. A stored name too long for the set is cut at a character.
    ChapterMarkerSettings ReadChapterMarkerSettings(int kind, const std::string& section);
    // Writes the set, each key only when it differs from the old set (when
    // given). 0 for a kind other than 1 and 3, else 1.
    int WriteChapterMarkerSettings(int kind, const ChapterMarkerSettings& set, const ChapterMarkerSettings* oldSet,
                                   const std::string& section);

    bool WriteIniInt(const std::string& section, const std::string& key, int value, const int* oldValue) override;
    std::string GetIniText(const std::string& section, const std::string& key, const std::string& def) override;
    // False when the settings file cannot be had.
    bool WriteIniText(const std::string& section, const std::string& key, const std::string& text,
                      const std::string* oldText) override;
    // True: this is the application's own store.
    bool HasApplication() const override { return true; }

    std::string GetProgramTextShort() override;
    std::string GetDefaultProjectName() override;
    bool HasMainFrame() override;
    void FocusMainFrame() override;
    void SetMainFrameHintText(const std::string& text) override;
};
