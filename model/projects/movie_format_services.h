#pragma once
// What the movie format adaptation asks of the subsystems around the model:
// the video engine (frame sizes, aspect ratios and rates of media), the
// preview (its sizes and the setting of a movie's format), the program
// widgets (the table of known video formats, the style wizard), the effect
// part (pictures fitted to the movie), the arranger and the application. The
// application installs its implementation at start-up; until then, and in
// tests, the defaults answer from the project records and the program
// settings, as a program without those parts would.

#include <cstdint>

struct ProjektInfo;
struct PlayListEntry;

inline constexpr int32_t kVideoSettingsBlockBytes = 144;

// The default format of new movies.
struct DefaultMovieFormat {
    int32_t width = 0;
    int32_t height = 0;
    double aspect = 0.0;
    double frameRate = 0.0;
    uint32_t formatWords[2] = {0, 0};
};

class IMovieFormatServices {
public:
    virtual ~IMovieFormatServices() = default;

    // Video engine. The frame size of a project (pi_Res by default); false
    // when it has none.
    virtual bool GetResolution(ProjektInfo* pi, int32_t& width, int32_t& height);
    // The display aspect of a project's media (pi_AspectRatio by default).
    virtual double GetAspectRatio(ProjektInfo* pi);
    // The frame rate from the media reader's information; false when that
    // cannot be had (the default: no reader).
    virtual bool GetMediaFrameRate(ProjektInfo* /*media*/, double& /*rate*/) { return false; }
    // The media reader's answer that its material must not change the movie.
    virtual bool IsMediaBoundToMovie(ProjektInfo* /*media*/) { return false; }
    // The aspect with which an object is shown (by default its media's aspect).
    virtual double GetObjectDisplayAspect(PlayListEntry* ple);

    // Preview. The preview area's size and the main preview window's video
    // area; false without a preview window.
    virtual bool GetPreviewAreaSize(int32_t& /*width*/, int32_t& /*height*/) { return false; }
    virtual bool GetPreviewVideoAreaSize(int32_t& /*width*/, int32_t& /*height*/) { return false; }
    // A frame size that the preview output uses for itself.
    virtual bool IsPreviewOutputSpecialSize(int32_t /*width*/, int32_t /*height*/) { return false; }
    // Sets a movie's format. The default sets the size, aspect and rate of
    // the record (the preview's resolution offer needs the preview).
    virtual void AdjustProjectVideoFormat(ProjektInfo* pi, int32_t width, int32_t height, double aspect,
                                          double frameRate, uint32_t formatWord, uint32_t secondWord, int flag);

    // Program widgets: a row of the known video formats matches every value
    // given (null: any); aspect and rate within 0.01.
    virtual bool IsKnownVideoFormat(const int32_t* /*size*/, const double* /*aspect*/, const double* /*rate*/,
                                    uint32_t /*mask*/) {
        return false;
    }
    virtual bool IsStyleWizardVisible() { return false; }

    // Effects: a picture fitted to the movie's aspect (bit 30 of ple_Flags4 by default).
    virtual bool IsPictureFittedToMovie(PlayListEntry* ple);
    virtual void SetPictureFittedToMovie(PlayListEntry* ple, bool fitted);

    // Arranger: a linked copy inside a group.
    virtual bool IsLinkedCopyInGroup(PlayListEntry* ple);

    // Application. The program runs without dialogs (batch and automation).
    virtual bool IsNoDialogMode() { return false; }
    virtual void NotifyObjectChanged(ProjektInfo* /*pi*/, PlayListEntry* /*ple*/) {}
    // The default movie format and the remembered special picture adaption
    // (by default from the program settings).
    virtual DefaultMovieFormat GetDefaultMovieFormat();
    virtual bool GetRememberedPictureAdaption();
    // Takes the new-project dialog's video settings block into the project.
    virtual void StoreVideoSettingsBlock(ProjektInfo* /*pi*/, const uint8_t* /*block*/) {}
};

// The installed services, or the process-wide defaults.
IMovieFormatServices& MovieFormatServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetMovieFormatServices(IMovieFormatServices* services);
