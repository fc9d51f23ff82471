#pragma once
// The application's start-up and shut-down as two ordered lists of named
// steps over one slot interface. The application object runs the lists in
// order; the program's own slot set (app/program_start_steps.h) does the
// work of each step, a recording set (tests) can stand in for it or wrap it.
//
// The lists are written once, here: the slot interface, the step tables and
// the recording wrapper are all generated from them, so the order of the
// names can never drift between them.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class CWem4App;

// Start-up, in order. Each step answers true to go on; false ends start-up
// there (the program then takes the short exit).
#define VIDCRAFT_STARTUP_STEPS(X)                                                                     \
    X(ReadCommandLineModes)     /* register, unregister, reset of the hidden questions */           \
    X(CreateFirstGlobalLock)                                                                          \
    X(StartLog)                 /* the settings file's path and the "started" line */               \
    X(OpenStartupMonitor)       /* statistics path, font library, the monitor */                     \
    X(InitializeCom)                                                                                  \
    X(RunShellIntegrationMode)  /* register or unregister, then end without a window */             \
    X(PrepareProcess)           /* window ghosting, processor dispatch */                            \
    X(ReadUpdateCheckDate)                                                                            \
    X(DetectFirstStart)         /* missing or empty settings file: user layouts deleted */          \
    X(CreateGlobalLocks)        /* the other ten locks, the smart preview range */                  \
    X(LogProcessId)             /* and the clipboard format of file names */                        \
    X(InitializeOle)                                                                                  \
    X(BindLowLatencyAudio)                                                                            \
    X(ParseCommandLine)         /* and the RAS proxy library */                                      \
    X(CreatePaletteEffects)     /* performance counters, video file library */                      \
    X(CreateRootRecord)         /* the libraries' seams and the model's root */                     \
    X(LoadSettings)             /* mixer windows, the settings table, working folders */            \
    X(CountExternalOpen)                                                                              \
    X(KeepFontRecord)                                                                                 \
    X(CreateLayoutManager)      /* screen class, recent files, layouts, image error handling */     \
    X(RegisterDocumentTemplate) /* device presets, the GUI library's settings */                    \
    X(CreateMainFrame)                                                                                \
    X(RegisterFilters)                                                                                \
    X(RegisterAutoPlay)                                                                               \
    X(AnnounceProgramOpen)      /* and the file import controller */                                \
    X(CheckScreenRequirements)                                                                        \
    X(RegisterMainFrameLayout)  /* and the menu bar removed */                                       \
    X(EnableShellOpen)          /* dropped files, document types, the 3D effect manager */          \
    X(UpdateProcessorSpeed)                                                                           \
    X(ConfigureFrameCache)                                                                            \
    X(OpenAudioOutput)          /* then "NormalAbort" 0, flushed to disk */                          \
    X(ReopenDebugWindows)                                                                             \
    X(CreateFirstProject)       /* the main screen mode and the layout applied */                   \
    X(StoreInterfaceThread)                                                                           \
    X(RunCrashGuard)            /* the disc project and a restored backup */                         \
    X(AskNewProject)                                                                                  \
    X(CheckFolderSpace)                                                                               \
    X(ApplyNewProject)                                                                                \
    X(InitMidiSystem)           /* and the version number formats */                                \
    X(OpenCommandLineFile)                                                                            \
    X(InitMidiDevices)          /* focus, the memory copy benchmark */                               \
    X(LoadShortcuts)            /* and the usage statistics */                                       \
    X(SetMenuAppearance)                                                                              \
    X(EnterRunningState)        /* state 255, deferred messages sent */                              \
    X(StartDvOutput)                                                                                  \
    X(CheckForUpdates)                                                                                \
    X(CreateProjectBin)         /* and the basic settings set on a first start */                   \
    X(RestoreLayoutFocus)                                                                             \
    X(InitializeHelp)                                                                                 \
    X(NormalisePriority)                                                                              \
    X(ResumeAutoPlay)                                                                                 \
    X(CloseStartupMonitor)

// The full shut-down after a normal run, in order.
#define VIDCRAFT_SHUTDOWN_STEPS(X)                                                                    \
    X(StopDvOutput)                                                                                   \
    X(StopMidi)                                                                                       \
    X(FreeDiscModule)                                                                                 \
    X(ReleaseScreenDc)                                                                                \
    X(AnnounceProgramClose)                                                                           \
    X(ReleaseImportController)  /* and the low-latency audio library */                             \
    X(SaveSettings)             /* "NormalAbort" 1, the recent files */                              \
    X(FreeRasProxy)                                                                                   \
    X(CloseMixerAndModules)     /* mixer, module pool, 3D effect manager, effect view */             \
    X(RemoveStateListener)                                                                            \
    X(FreeSampleMemory)         /* and the video file library */                                     \
    X(FreeVfxGlobals)                                                                                 \
    X(FreeVideoCacheBitmap)                                                                           \
    X(DeletePreviewFile)                                                                              \
    X(DeleteGlobalLocks)                                                                              \
    X(DestroySmartPreview)      /* palette effects, performance window */                           \
    X(FrameworkExit)                                                                                  \
    X(DeleteLayoutManager)                                                                            \
    X(RevokeAutoPlay)                                                                                 \
    X(StopLogger)                                                                                     \
    X(UninitializeHelp)                                                                               \
    X(FreeFrameCache)           /* the DSP plug-ins, the engines' seams and the model's root */     \
    X(SaveIniDocument)                                                                                \
    X(ApplySettingsReset)                                                                             \
    X(UninitializeCom)

// One function per step. Start-up steps answer whether start-up goes on.
// Besides the steps: Construct runs when the application object is made
// (before start-up: the application's services registered first), ShortExit
// is the exit after a start-up that did not complete or ended by request,
// and Destroy runs when the application object goes.
class StartupSlots {
public:
    virtual ~StartupSlots() = default;
    virtual void Construct(CWem4App& app) = 0;
#define VIDCRAFT_DECLARE_START_SLOT(name) virtual bool name(CWem4App& app) = 0;
    VIDCRAFT_STARTUP_STEPS(VIDCRAFT_DECLARE_START_SLOT)
#undef VIDCRAFT_DECLARE_START_SLOT
#define VIDCRAFT_DECLARE_EXIT_SLOT(name) virtual void name(CWem4App& app) = 0;
    VIDCRAFT_SHUTDOWN_STEPS(VIDCRAFT_DECLARE_EXIT_SLOT)
#undef VIDCRAFT_DECLARE_EXIT_SLOT
    virtual void ShortExit(CWem4App& app) = 0;
    virtual void Destroy(CWem4App& app) = 0;
};

struct StartupStep {
    const char* name;
    bool (StartupSlots::*run)(CWem4App&);
};
struct ShutdownStep {
    const char* name;
    void (StartupSlots::*run)(CWem4App&);
};
// The steps in their order (52 and 25).
const std::vector<StartupStep>& StartupStepTable();
const std::vector<ShutdownStep>& ShutdownStepTable();

// A slot set that writes each slot's name to a list and then hands the call
// on to another set (or, without one, answers true and does nothing: a set
// for checking the order only).
class RecordingStartupSlots final : public StartupSlots {
public:
    explicit RecordingStartupSlots(StartupSlots* inner = nullptr) : inner_(inner) {}
    std::vector<std::string> calls;
    // Ends start-up at the named step (its name is still recorded).
    std::string failAt;

    void Construct(CWem4App& app) override;
#define VIDCRAFT_RECORD_START_SLOT(name) bool name(CWem4App& app) override;
    VIDCRAFT_STARTUP_STEPS(VIDCRAFT_RECORD_START_SLOT)
#undef VIDCRAFT_RECORD_START_SLOT
#define VIDCRAFT_RECORD_EXIT_SLOT(name) void name(CWem4App& app) override;
    VIDCRAFT_SHUTDOWN_STEPS(VIDCRAFT_RECORD_EXIT_SLOT)
#undef VIDCRAFT_RECORD_EXIT_SLOT
    void ShortExit(CWem4App& app) override;
    void Destroy(CWem4App& app) override;

private:
    StartupSlots* inner_;
};
