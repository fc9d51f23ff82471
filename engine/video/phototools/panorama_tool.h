#pragma once
// The panorama tool as logic: the selected pictures of one track in
// panorama order, the destination file, the preview strip, "Create" through
// the panorama library, "Change sequence", "More possibilities..." and the
// arrangement work on OK. The drawing comes with the GUI subsystems (the
// logic talks to its controls through IPanoramaToolUi); the arrangement
// edits of OK go through IPanoramaEditing.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/video/phototools/panorama_manager.h"

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

// Controls and texts of the dialog.
inline constexpr int kPanoCreate = 8080;
inline constexpr int kPanoMorePossibilities = 8082;
inline constexpr int kPanoChangeSequence = 8084;
inline constexpr int kPanoStartProgram = 8085;
inline constexpr int kPanoDestination = 8086;
inline constexpr int kPanoCameraNone = 8087;
inline constexpr int kPanoCameraLeftToRight = 8088;
inline constexpr int kPanoCameraRightToLeft = 8089;
inline constexpr int kPanoBrowse = 874;
inline constexpr int kPanoStrOnlyOne = 8107;
inline constexpr int kPanoStrTooMany = 8108;
inline constexpr int kPanoStrFailed = 8159;
inline constexpr int kPanoStrMoreTexts[3] = {8090, 8091, 8092};
inline constexpr int kPanoStrMoreButton = 8093;
inline constexpr int kPanoStrSaveAs = 8105;
inline constexpr int kPanoStrNoObject = 5643;
inline constexpr int kPanoStrPicture = 7578;
inline constexpr int kPanoStrContinue = 1633;
inline constexpr int kPanoStrCancel = 1583;
inline constexpr int kPanoStrYes = 1638;
inline constexpr int kPanoStrNo = 1940;
inline constexpr int32_t kPanLeftToRight = 33517;
inline constexpr int32_t kPanRightToLeft = 33518;
// Preview strip: pictures this high, with light and dark frames around them.
inline constexpr int32_t kPanoStripPictureHeight = 84;

// Starts a program by argument vector (no shell, no quoting); false when it cannot be started.
bool LaunchPhotoToolProgram(const std::vector<std::string>& argv);

class IPanoramaToolUi {
public:
    virtual ~IPanoramaToolUi() = default;
    virtual bool LoadLayout() { return false; }
    virtual void ShowControl(int /*id*/, bool /*show*/) {}
    virtual void SetControlText(int /*id*/, const std::string& /*text*/) {}
    virtual int32_t PlaceholderWidth() { return 0; }
    virtual void SetScrollBar(bool /*visible*/, int32_t /*range*/, int32_t /*page*/, int32_t /*position*/) {}
    virtual void ShowMessage(int /*textId*/, const std::vector<std::string>& /*args*/) {}
    // A question of the text (formatted with the arguments) and two buttons;
    // true for the first. Without a user interface: the second (nothing done).
    virtual bool Ask(int /*textId*/, const std::vector<std::string>& /*args*/, int /*first*/, int /*second*/) {
        return false;
    }
    virtual bool AskSavePath(int /*titleId*/, std::string* /*path*/) { return false; }
    // Opens an address with the desktop's handler.
    virtual bool OpenAddress(const std::string& address) { return LaunchPhotoToolProgram({"xdg-open", address}); }
    virtual void EndDialog(bool /*ok*/) {}
    virtual bool RunModal(class CPanoramaTool& /*tool*/) { return false; }
};

// The arrangement work of OK. Until the arranger's operations are reachable
// from here the default loads nothing, so OK changes nothing.
class IPanoramaEditing {
public:
    virtual ~IPanoramaEditing() = default;
    // The panorama file as a new picture object on the track, placed by the
    // first and last pictures; null when it cannot be loaded.
    virtual PlayListEntry* LoadFileAsObject(ProjektInfo*, SampleInfo*, const std::string& /*path*/,
                                            PlayListEntry* /*first*/, PlayListEntry* /*last*/) {
        return nullptr;
    }
    virtual int32_t SampleRate(ProjektInfo* project);
    virtual void SetObjectLength(PlayListEntry* /*object*/, int32_t /*samples*/) {}
    virtual void DeletePicture(PlayListEntry* /*picture*/) {}
    virtual void ApplyCameraMovement(PlayListEntry* /*object*/, int32_t /*command*/) {}
    virtual void SelectOnlyAndShow(PlayListEntry* /*object*/) {}
    virtual void RecordFeatureUse(const char* /*section*/, const char* /*name*/) {}
};

class CPanoramaTool {
public:
    CPanoramaTool(ProjektInfo* project, IPanoramaToolUi& ui, IPanoramaEditing& editing);

    void OnInitDialog();
    void OnCreate();
    void OnChangeSequence();
    void OnMorePossibilities();
    void OnBrowse();
    void OnCameraMovement(int id);
    void OnOK();

    const std::vector<PlayListEntry*>& Pictures() const { return found_; }
    const std::vector<PlayListEntry*>& PanoramaOrder() const { return order_; }
    const std::string& Destination() const { return destination_; }
    int32_t CameraMovement() const { return camera_; }
    // The preview strip: 24-bit bottom-up rows, its width and height.
    const std::vector<uint8_t>& Strip() const { return strip_; }
    int32_t StripWidth() const { return stripWidth_; }
    int32_t StripHeight() const { return stripHeight_; }
    CPanoramaManager& Manager() { return manager_; }

private:
    void DrawStrip();

    ProjektInfo* project_;
    IPanoramaToolUi& ui_;
    IPanoramaEditing& editing_;
    CPanoramaManager manager_;
    std::vector<PlayListEntry*> found_;
    std::vector<PlayListEntry*> order_;
    SampleInfo* track_ = nullptr;
    std::string destination_;
    int32_t camera_ = 0;
    std::vector<uint8_t> strip_;
    int32_t stripWidth_ = 0, stripHeight_ = 0;
};

// The command: counts the selected pictures (none: message 5643; one: the
// question 8107), then runs the tool modally.
void RunPanoramaTool(ProjektInfo* project, IPanoramaToolUi& ui, IPanoramaEditing& editing);
