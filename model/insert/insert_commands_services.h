#pragma once
// What the insert commands ask of the windows and subsystems around the
// model: which layout window has the focus, the previews and the smart
// preview's source, the media explorer's and the project bin's selections,
// the keyboard, the usage statistics, the move engine's moves-along mark and
// the program settings dialog. (What the effect transfer asks is in
// effect_transfer_services.h.)
// The owners install their implementation at start-up; until then, and in
// tests, the defaults answer as a program without those parts would: no
// window has the focus, nothing is selected, no key is down and no preview
// shows a project.

#include <cstdint>
#include <string>
#include <vector>

struct ProjektInfo;
struct PlayListEntry;
struct FileToAdd;
struct ProgramSettings;

// The layout window found for a focused window (the window itself or the
// first of its parents that the layout engine placed).
struct LayoutWindowInfo {
    uint32_t kind = 0;                    // the layout window's kind word
    bool isMainPreview = false;           // it is the main preview's graphics window
    ProjektInfo* shownProject = nullptr;  // the project a preview window shows
};

class IInsertCommandServices {
public:
    virtual ~IInsertCommandServices() = default;

    // Keyboard: Shift 0x1, Ctrl 0x2, Alt 0x4.
    virtual uint32_t KeyboardFlags() { return 0; }

    // Layout engine: false when neither the window nor a parent is a layout window.
    virtual bool FindLayoutWindow(void* /*window*/, LayoutWindowInfo* /*info*/) { return false; }

    // Preview and transport: the project the main preview window shows; the
    // smart preview's source file (empty: no source); putting a file into the
    // current template arrangement (true when it took it); ending the smart
    // preview after an insert.
    virtual ProjektInfo* GetMainPreviewProject() { return nullptr; }
    virtual std::string GetSmartPreviewSource() { return std::string(); }
    virtual bool InsertSourceIntoTemplate(const FileToAdd& /*file*/) { return false; }
    virtual void EndSmartPreviewInsert() {}

    // Media explorer and project bin.
    virtual std::vector<std::string> GetExplorerSelectedFiles() { return {}; }
    virtual std::vector<ProjektInfo*> GetSelectedBinProjects() { return {}; }
    virtual void RefreshExplorerUsedMarks() {}

    // Usage statistics: one use of a feature key in a section.
    virtual void RecordFeatureUse(const char* /*section*/, const char* /*key*/) {}

    // Arranger: the move engine moves this unselected object along with the selection.
    virtual bool IsMovingAlong(const PlayListEntry* /*ple*/) { return false; }

    // Settings dialog: while it is open it holds the program settings block;
    // false when it is not open.
    virtual bool GetSettingsDialogBlock(ProgramSettings* /*out*/) { return false; }
};

// The installed services, or the process-wide defaults.
IInsertCommandServices& InsertCommandServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetInsertCommandServices(IInsertCommandServices* services);
