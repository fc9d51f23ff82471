#pragma once
// The application object: made in main(), never as a static. Start-up runs
// the named steps of startup_steps.h in their order through its slot set and
// ends at the application state 255; exit runs the full shut-down after a
// completed start-up, or only the short exit after a start that ended early
// or by request. The slot set does the work of each step; the object keeps
// what the steps share (the command line and its modes, the settings file's
// path, the first-start flag, the state and the exit flags).

#include <string>
#include <vector>

#include "app/shell/command_line.h"
#include "app/shell/startup_steps.h"
#include "core/events/program_listener.h"
#include "platform/afx/app.h"

// The application states: made, and start-up complete.
inline constexpr int kApplicationStateConstructed = 1;
// (kApplicationStateRunning, 255, is declared with the settings table.)

class CWem4App : public CWinApp, public IApplicationStateListener {
public:
    // `args` are the program's arguments after its own switches were taken
    // out; they are joined into the one command line start-up reads. The
    // slot set is kept (not owned) and its Construct runs now.
    CWem4App(StartupSlots& slots, const std::vector<std::string>& args, bool headless);
    ~CWem4App() override;
    CWem4App(const CWem4App&) = delete;
    CWem4App& operator=(const CWem4App&) = delete;

    // The start-up steps in order; FALSE at the first step that ends it.
    BOOL InitInstance() override;
    // The full shut-down or the short exit; the process exit code.
    int ExitInstance() override;

    // The message loop's hooks.
    BOOL OnIdle(LONG count) override;
    BOOL IsIdleMessage(MSG* msg) override;
    BOOL PumpMessage() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // Code 51 ("reactivate hint dialogs") asks every hidden question again.
    void OnSettingsChanged() override;

    const std::string& CommandLine() const { return commandLine_; }
    const CommandLineModes& Modes() const { return modes_; }
    bool Headless() const { return headless_; }
    // The name of the step running (empty outside start-up and shut-down).
    const char* CurrentStep() const { return currentStep_; }

    const std::string& IniPath() const { return iniPath_; }
    void SetIniPath(const std::string& path) { iniPath_ = path; }
    bool FirstStart() const { return firstStart_; }
    void SetFirstStart(bool first) { firstStart_ = first; }
    int State() const { return state_; }
    void SetState(int state) { state_ = state; }
    bool ExitWithoutWindow() const { return exitWithoutWindow_; }
    void SetExitWithoutWindow() { exitWithoutWindow_ = true; }
    // The settings reset: the settings file is put aside at the end of the shut-down.
    bool ResetRequested() const { return (flags_ & kResetFlag) != 0; }
    void RequestSettingsReset() { flags_ |= kResetFlag; }
    bool BackupRestored() const { return backupRestored_; }
    void SetBackupRestored(bool restored) { backupRestored_ = restored; }
    int NewProjectResult() const { return newProjectResult_; }
    void SetNewProjectResult(int result) { newProjectResult_ = result; }
    unsigned HelpCookie() const { return helpCookie_; }
    void SetHelpCookie(unsigned cookie) { helpCookie_ = cookie; }
    // The framework's exit code, as the shut-down's framework step gives it.
    int FrameworkExitCode() { return CWinApp::ExitInstance(); }
    void SetExitCode(int code) { exitCode_ = code; }
    int ExitCode() const { return exitCode_; }

private:
    static constexpr unsigned kResetFlag = 1;

    StartupSlots& slots_;
    std::string commandLine_;
    CommandLineModes modes_;
    bool headless_;
    const char* currentStep_ = "";
    std::string iniPath_;
    bool firstStart_ = false;
    int state_ = kApplicationStateConstructed;
    bool exitWithoutWindow_ = false;
    unsigned flags_ = 0;
    bool backupRestored_ = false;
    int newProjectResult_ = 1;
    unsigned helpCookie_ = 0;
    int exitCode_ = 0;
};
