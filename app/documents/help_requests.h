#pragma once
// The program's help requests: ids mapped to their topics, the framework's
// context-help mode for the commands that have such help, one usage count
// per burst of requests (a request within 1000 ms of the previous one is
// not counted), and the topic shown as "help/<topic>.html" of the help
// folder when that file is there (else one log line). The viewer that opens
// the file is installed by the program; without one the request is logged.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/afx/app.h"

class CHelpRequests {
public:
    // Milliseconds of a clock that may wrap (32-bit differences are used).
    using Clock = std::function<uint32_t()>;
    using Viewer = std::function<bool(const std::string& path)>;
    // `helpFolder`: the folder that holds "help/"; `clock` null: the system's.
    explicit CHelpRequests(std::string helpFolder, Clock clock = nullptr);

    // The framework's help entry.
    void Request(DWORD_PTR data, UINT command);
    // The topic a request's data stands for.
    static DWORD_PTR MapHelpId(DWORD_PTR data);
    // Whether a help id (mapped) switches the framework's context-help mode on.
    static bool SwitchesContextHelpOn(DWORD_PTR id);
    // The usage-statistics key of a help id: "CMD" or "DLG", the low 16 bits
    // in five digits, and "_MAINFRAME_HELP" for the main frame's own help.
    static std::string StatisticsKey(DWORD_PTR id);
    // The file of a topic (0: the start page "index").
    std::string TopicFile(DWORD_PTR topic) const;
    // Opens the topic's file with the viewer; false (and one log line) when
    // the file is missing or no viewer is installed.
    bool ShowHelpTopic(DWORD_PTR topic);

    void SetViewer(Viewer viewer) { viewer_ = std::move(viewer); }

private:
    std::string folder_;
    Clock clock_;
    Viewer viewer_;
    bool hadRequest_ = false;
    uint32_t lastRequest_ = 0;
};

// The program's help: CWinApp::WinHelp reaches `help` (null takes it out).
void InstallProgramHelp(CHelpRequests* help);
