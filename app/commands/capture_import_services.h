#pragma once
// What the document's capture, import, disc and outside-program commands ask
// of the parts that are not built yet: the recording and capture windows,
// the export and batch conversion, the disc burning program, the audio CD
// import, the outside photo and audio editors' paths, the media explorer's
// locations, the project properties, the performance window, the online
// content library and the main frame's download commands. Until their owners
// install answers, every default does nothing, answers "not done" (false,
// empty, -1) and writes one log line at first use; only the editors' starts
// are real (the program by argument vector, no shell). User-interface thread only.

#include <string>

#include "platform/ui/ui_types.h"

struct ProjektInfo;
class CWnd;

class ICaptureImportServices {
public:
    virtual ~ICaptureImportServices() = default;

    // Recording and capture.
    virtual bool RecordButtonCommand(ProjektInfo* pi);
    virtual bool OpenAudioRecordingDialog(ProjektInfo* pi, CWnd* parent);
    // Stops the audio recording dialog's recording and closes it, when it exists.
    virtual void CloseAudioRecordingDialog();
    // Opens the capture of the kind (a command id); `trigger` is the command
    // that asked. False when no capture device or module takes it.
    virtual bool OpenCaptureByKind(ProjektInfo* pi, UINT kind, UINT trigger);
    // Plays the movie out to an outside video device.
    virtual bool PlayToDevice(ProjektInfo* pi);

    // Export, conversion and mixdown. `exportId` names the format (34846..34922).
    virtual bool ExportProjectByType(ProjektInfo* pi, UINT exportId, int transmit);
    virtual bool BatchConvertByType(ProjektInfo* pi, UINT id);
    // True once the batch conversion ran, whatever its entries' results (the
    // batch shows them to the user itself); false only when it could not
    // start, which the command reports as "not available".
    virtual bool RunBatchExport(int mode, ProjektInfo* pi);
    virtual bool MixdownTracks(ProjektInfo* pi);

    // Discs. The copy decision: 0 nothing chosen, else the command to send.
    virtual UINT ShowCopyDecision();
    virtual bool BurnDirectCopy();
    virtual bool RunDiscShrink();
    virtual bool OpenBurnCompilation();
    // The disc burning program's path; empty when it is not installed.
    virtual std::string DiscBurnerPath();
    // The backup burns: kind is the command (33404, 34287, 33551, 34286).
    virtual bool BurnBackup(UINT kind, ProjektInfo* pi);
    virtual bool LaunchDiscBurner();

    // Import.
    virtual bool ImportAudioCD();

    // Outside programs; the paths come from the program's settings.
    virtual std::string PhotoEditorPath();
    virtual std::string AudioEditorPath();
    // Where the photo editor was found: below 2 when no photo product of the maker is there.
    virtual int FindPhotoEditorProgram();
    // The editors start with the current object's media file as their one
    // argument (the photo scan with none); false without an editor, an
    // object or when the program cannot be started.
    virtual bool StartPhotoScan(const std::string& photoEditor);
    virtual bool EditWaveExternally(ProjektInfo* pi, const std::string& audioEditor);
    virtual bool EditPictureExternally(ProjektInfo* pi, const std::string& photoEditor);
    // The program settings dialog opened at the drawing program's or the
    // audio editor's path; at page `pages` without a path entry.
    virtual bool ConfigureDrawingProgram(int mode);
    virtual bool ConfigureWaveEditor(int mode);
    virtual bool OpenProgramSettingsDialog(CWnd* parent, unsigned pages);
    // The main frame's commands that start or download an outside program
    // (the audio editor, the photo editor).
    virtual bool RunDownloadCommand(UINT id);

    // The media explorer: its command (-1 without an explorer window), a
    // location on a page, the click on its CD/DVD button.
    virtual int ExplorerHandleCommand(UINT command);
    virtual bool OpenExplorerLocation(int page, const std::string& folder);
    virtual bool ClickExplorerCdButton();

    // Windows.
    // The project properties dialog over the movie (false without one).
    virtual bool ShowProjectProperties(ProjektInfo* pi, int tab, int mode);
    virtual bool OpenPerformanceWindow();
    // The online content library for a content request of the kind.
    virtual bool OpenContentLibrary(CWnd* parent, int mode, int requestKind, int flags);
};

ICaptureImportServices& CaptureImportServices();
// Null restores the defaults; the caller keeps ownership.
void SetCaptureImportServices(ICaptureImportServices* services);
