#pragma once
// What the model asks of the video engine about an object's picture: the
// frame it is placed in and its rectangle there before its size and position
// effects (for converting older geometry), and dropping its cached pictures
// once its effects changed. The engine installs the answers at start-up; the
// head-less default knows no frame and has no cache, and says so.

#include <cstdint>

struct PlayListEntry;
struct ProjektInfo;

struct ObjectFrame {
    // The area of the arrangement's frame the object is placed in.
    double frameLeft = 0.0;
    double frameTop = 0.0;
    double frameWidth = 0.0;
    double frameHeight = 0.0;
    // The object's own rectangle there at size factor 1 (its media fitted).
    double objectWidth = 0.0;
    double objectHeight = 0.0;
    double pixelAspect = 1.0;  // of the frame
};

// What the title code tells of a title object for converting its older
// placement: its text area at the arrangement's frame, its alignment and the
// centre its older record kept.
struct TitleLayout {
    double textWidth = 0.0;
    double textHeight = 0.0;
    int32_t alignment = 0;  // 0 centred, 1 left, 2 right
    double centreX = 0.5;   // 0.5: neutral
    double centreY = 0.5;
};

// FlushObjectPictureCache levels.
inline constexpr int32_t kPictureCacheFlushAll = 1;
inline constexpr int32_t kPictureCacheFlushEffects = 2;

class IObjectPictureServices {
public:
    virtual ~IObjectPictureServices() = default;
    // The arrangement's video frame size; false when not known.
    virtual bool GetProjectFrameSize(ProjektInfo* vip, int32_t* width, int32_t* height);
    // The object's frame and rectangle in the arrangement; false when the
    // engine cannot tell.
    virtual bool GetObjectFrame(PlayListEntry* ple, ProjektInfo* vip, ObjectFrame* frame);
    // Drops the cached pictures of a picture or title object (level 1: all,
    // 2: those with effects applied); false when no cache took part.
    virtual bool FlushObjectPictureCache(PlayListEntry* ple, int32_t level);
    // The title's layout, its picture made ready for the arrangement's frame;
    // false when the title code cannot tell.
    virtual bool GetTitleLayout(PlayListEntry* ple, ProjektInfo* vip, TitleLayout* layout);
    // Sets the older record's centre to neutral (0.5, 0.5); false when not done.
    virtual bool ResetTitleCentre(PlayListEntry* ple);
    // Rescales the title's text sizes authored by older versions; false when not done.
    virtual bool ScaleOldTitleFonts(PlayListEntry* ple);
};

IObjectPictureServices& ObjectPictureServices();
void SetObjectPictureServices(IObjectPictureServices* services);  // null: the default
