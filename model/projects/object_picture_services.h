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
};

IObjectPictureServices& ObjectPictureServices();
void SetObjectPictureServices(IObjectPictureServices* services);  // null: the default
