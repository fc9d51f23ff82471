#pragma once
// What the document's tool, assistant and transport commands ask of parts
// that are not built yet: the soundtrack and arrangement assistants, a
// track's dynamic effects dialog, the online uploads, the frame render the
// measurement times, and the launcher that opens links. Each default is honest: it opens and changes nothing, logs
// once, and answers false; the launcher's default hands an argv to xdg-open
// (never a shell). Tests and the program install their own.

#include <cstdint>
#include <string>
#include <vector>

struct ProjektInfo;
struct SampleInfo;

// An entry of the online export menu the main window builds at run time.
struct OnlineExportEntry {
    int kind = 0;         // 1..5: media files, media files, pictures, movie, movie without audio
    int value = 0;
    int serviceType = 0;  // 6: a web link (the text is its address)
    std::string linkText;
};

class IToolsTransportServices {
public:
    virtual ~IToolsTransportServices() = default;

    // The assistants; true when the assistant ran.
    virtual bool RunSoundtrackAssistant(ProjektInfo* pi);
    virtual bool RunArrangementAssistant(ProjektInfo* pi);
    // The track the timeline view last remembered for the effects dialog,
    // forgotten as it is taken; null when there is none.
    virtual SampleInfo* TakeRememberedEffectsTrack(ProjektInfo* /*pi*/) { return nullptr; }
    // The dynamic effects dialog of the track with its caption; false when not shown.
    virtual bool OpenTrackDynamicEffects(ProjektInfo* pi, SampleInfo* track, const std::string& caption);

    // The online uploads of an entry (kinds 1..5) and whether they can run now.
    virtual bool UploadOnlineEntry(ProjektInfo* pi, const OnlineExportEntry& entry);
    virtual bool CanUploadOnlineEntry(ProjektInfo* /*pi*/, const OnlineExportEntry& /*entry*/) { return false; }

    // Starts a program or opens an address with the desktop: argv[0] is the
    // program, the rest its arguments, never parsed by a shell. True when it ran.
    virtual bool OpenUrlOrDocument(const std::vector<std::string>& argv);

    // Renders the movie's frame at the sample position through the frame
    // cache (the measurement's unit of work); false when nothing can render.
    virtual bool RenderFrameForMeasurement(ProjektInfo* pi, int32_t position);
    // True while the user holds Escape (ends a measurement early).
    virtual bool IsEscapeHeld();

    // The save dialog of the movie's sound as a wave file: the chosen path,
    // empty after Cancel (the program's file dialog by default).
    virtual std::string ChooseWaveExportFile(const std::string& title, const std::string& filter,
                                             const std::string& folder, const std::string& fileName);
    // The written wave file handed to the media explorer and the outside
    // audio editor; false when neither is there.
    virtual bool HandOverExportedWave(const std::string& path);

    // A value of the installation settings ("" when missing).
    virtual std::string InstallationText(const char* section, const char* key);
};

IToolsTransportServices& ToolsTransportServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetToolsTransportServices(IToolsTransportServices* services);
