/*
 * Stands in for the two services the preview code calls, so tests can drive it without windows or
 * sound. Tests write the answers into public fields, the state machine reads them through the
 * interfaces, and its requests end up in counters and lists for the test to check. Nothing links
 * the two doubles: pre-listening a file starts no playback and shows no picture, so a test sets
 * those fields itself.
 */
#pragma once
// Shared pieces of the preview tests: a host that records what the state
// machine asks of the rest of the program and answers as the test sets it,
// and a play engine whose playing project the test names.

#include <string>
#include <vector>

#include "app/preview/preview_host_services.h"
#include "app/preview/preview_state.h"
#include "model/records/sample_memory_playback.h"

namespace preview_test {

class RecordingPreviewHost : public IPreviewHostServices {
public:
    // Counts each call without merging any, so a count of 1 proves that the caller itself held
    // back the extra refreshes.
    void PostUserInterfaceRefresh() override { ++refreshes; }
    bool CommandTakenByContextHelp() override { return helpTakesCommands; }
    bool SmartPreviewExists() override { return smartExists; }
    bool SmartPreviewModeSwitch() override { return smartModeSwitch; }
    bool SmartPreviewRunning() override { return smartRunning; }
    bool PreListenShowsPicture() override { return picture; }
    // Reports success for any name, even of a file that does not exist.
    bool PreListenFile(const std::string& file) override {
        preListened.push_back(file);
        return true;
    }
    std::string ExplorerFocusedFile() override { return explorerFile; }
    ProjektInfo* MainPreviewProject() override { return mainPreview; }
    bool StyleWizardShown() override { return true; }
    void TellStyleWizard(const std::string& text) override { wizardTexts.push_back(text); }
    void UpdatePlayPositionWindows() override { ++windowUpdates; }
    void ShowRangeInfo(ProjektInfo*, const std::string& in, const std::string& out, const std::string& length,
                       const std::string& projectLength) override {
        // Replaces the previous texts, whereas the other lists grow with each call.
        rangeTexts = {in, out, length, projectLength};
    }
    void ShowMessage(long id) override { messages.push_back(id); }
    void ShowHintText(const std::string& text) override { hints.push_back(text); }

    int refreshes = 0;
    bool helpTakesCommands = false;
    bool smartExists = false;
    bool smartModeSwitch = false;
    bool smartRunning = false;
    bool picture = false;
    std::string explorerFile;
    ProjektInfo* mainPreview = nullptr;
    std::vector<std::string> preListened;
    std::vector<std::string> wizardTexts;
    std::vector<std::string> rangeTexts;
    std::vector<long> messages;
    std::vector<std::string> hints;
    int windowUpdates = 0;
};

// The play engine as the state machine sees it: the project the test names plays.
class NamedPlayback : public IPlaybackServices {
public:
    ProjektInfo* GetPlayingProject() override { return playing; }
    // A null project asks whether anything plays at all; otherwise only the named project counts.
    bool IsPlaying(ProjektInfo* pi, uint32_t) override { return playing != nullptr && (pi == nullptr || pi == playing); }
    // Takes effect at once, so a state derived right after the call already sees nothing playing.
    void StopPlayback(uint32_t) override { playing = nullptr; }
    void AbortPlayback() override {
        ++aborts;
        playing = nullptr;
    }
    // Gives -1 for a project that is not playing, which keeps it apart from a real start at 0.
    int32_t GetPlayStartPosition(ProjektInfo* pi) override { return IsPlaying(pi, 0) ? playStart : -1; }
    void MarkPlayingProjectChanged(ProjektInfo*, int32_t, int32_t) override {}
    bool StartPreviewPlayback(const PreviewStart&, std::string& error) override {
        error = "not in this test";
        return false;
    }
    void SetPreviewFill(int32_t, PreviewFill) override {}

    ProjektInfo* playing = nullptr;
    int32_t playStart = 0;
    int aborts = 0;
};

}  // namespace preview_test
