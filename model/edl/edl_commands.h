#pragma once
// The two user commands around edit decision lists: "Create EDL" (options
// in CVipToEdlDialog, an optional audio mixdown into a WAV file that the EDL
// then names, the EDL written beside it) and "Load EDL file" (the question
// how to treat the open project, then the import).
//
// Rendering the video as DV AVI, surround mixdowns and handing the EDL to an
// outside multitrack editor need parts this build does not have: those
// options end with a "not available" message and start nothing.
// User-interface thread only.

#include <cstdint>
#include <string>

struct ProjektInfo;

// Settings of the dialog ("system"/"EDLExportDialogFlags") and the editor
// program ("Paths"/"FileNameForHalvory").
inline constexpr uint32_t kEdlHandOver = 0x1;
inline constexpr uint32_t kEdlExportAudio = 0x2;
inline constexpr uint32_t kEdlExportVideo = 0x4;
inline constexpr uint32_t kEdlMixDownAudio = 0x8;
inline constexpr uint32_t kEdlRenderVideo = 0x10;
inline constexpr int kEdlDialogFlagsDefault = 22;
// Paths of the EDL file are kept in 259 characters; a longer one is refused.
inline constexpr size_t kEdlMaxPathLength = 259;

enum EdlMode : int32_t { kEdlModeNone = 0, kEdlModeRender = 1, kEdlModeKeepObjects = 2 };

struct EdlExportRequest {
    ProjektInfo* project = nullptr;
    std::string folder;
    std::string title;
    int32_t videoMode = kEdlModeNone;
    int32_t audioMode = kEdlModeNone;
    bool handOver = false;
};

// What the commands ask of the parts around the model; the defaults answer
// as a program without them: no remembered export file, no outside editor.
class IEdlServices {
public:
    virtual ~IEdlServices() = default;
    virtual std::string ReadLastExportFile() { return std::string(); }
    virtual void WriteLastExportFile(const std::string& /*path*/) {}
    // Stops a running playback before a file is loaded.
    virtual void StopPlayback() {}
    // The document's follow-up of a project that received an EDL.
    virtual void UpdateProjectState(ProjektInfo* /*pi*/) {}
};
IEdlServices& EdlServices();
void SetEdlServices(IEdlServices* services);

// A new temporary virtual project with the project's tracks, rate, name and
// folder and a copy of every object; null when a copy fails. The caller
// deletes it.
ProjektInfo* CopyProjectForEdl(ProjektInfo* pi);

// Prepares and writes the EDL folder + title + ".edl". True when it was
// written (or could not be created, which the file layer reported); false,
// with *why when known, for a failed mixdown, an option this build lacks, a
// path that is too long or a project an EDL cannot describe.
bool ExportProjectToEdl(const EdlExportRequest& request, std::string* why = nullptr);

// "Load EDL file": a file dialog from the folder of the last export file.
void ImportEdlCommand();
// Imports the file, asking first how to treat an open project with objects.
// The project that received the EDL, or null.
ProjektInfo* ImportEdlFile(const std::string& path);
// ImportEdlFile in the shape of the loader's importer (installed at start-up
// for EDL files opened as documents); null with the reason in *error.
ProjektInfo* ImportEdlDocumentFile(const std::string& path, std::string* error);

// The option dialog as its logic: the members of its controls, what they
// enable, the file choices and OK.
class CVipToEdlDialog {
public:
    explicit CVipToEdlDialog(ProjektInfo* project);

    void OnInitDialog();
    // Check boxes 9264 and 9266 enable their radio buttons.
    void OnExportVideo(bool checked);
    void OnExportAudio(bool checked);
    void OnChooseEdlFile();
    void OnChooseEditorProgram();
    // Reads the members as the controls left them. False keeps the dialog
    // open (the folder cannot be made, or the path is too long).
    bool OnOK();

    bool VideoRadiosEnabled() const { return videoRadiosEnabled_; }
    bool AudioRadiosEnabled() const { return audioRadiosEnabled_; }
    // The request OK runs, and the settings word OK stores.
    EdlExportRequest MakeRequest() const;
    uint32_t SettingsFlags() const;

    bool exportAudio = false;
    bool exportVideo = false;
    int32_t audioRadio = 1;  // 0 mix down, 1 hand over the objects
    int32_t videoRadio = 1;  // 0 render, 1 hand over the objects
    bool handOver = false;
    std::string edlPath;
    std::string editorPath;

private:
    ProjektInfo* project_;
    bool videoRadiosEnabled_ = false;
    bool audioRadiosEnabled_ = false;
};
