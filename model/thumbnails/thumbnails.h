#pragma once
// Thumbnails of picture and video files for the media explorer and other
// lists: taken from the side cache when it holds a valid one, otherwise made
// by loading the picture (turned upright by its stored orientation) or by
// reading one frame of the video, and then stored, scaled so that the larger
// side equals the cache's thumbnail size, for the next time. Thumbnails are
// packed bitmaps of the thumbnail memory type; the caller frees them with
// FreeThumbnail and the size it was given.
//
// One program-wide side cache object serves every call, and one lock (the
// thumbnail lock) serialises every operation here, so the explorer's threads
// and the user-interface thread never work on the cache object at once; the
// cache file itself is also guarded across processes.

#include <cstdint>

#include "core/dialogs/drawing_helpers.h"
#include "model/thumbnails/thumbnails_services.h"

class CQzStretchedExtendedThumbnailInfoObject;
class CFileRelatedCacheObject;

// "Keep the ratio of the picture".
inline constexpr double kThumbnailKeepAspect = -1.0;

// The picture's thumbnail: the cached one when valid, else the whole picture
// (reader option "full quality" unless quick), turned upright; a scaled copy
// is stored when caching is on. Null when the picture cannot be loaded.
void* GetPictureThumbnail(const char* path, int64_t* size, bool quick);
// A video's thumbnail (files of the video readers only): the cached one, else
// the frame at 1000 ms, or at half the duration for videos shorter than
// 2002 ms. aspect (may be null) receives the stream's aspect ratio when a
// frame was read. Null without a video reader.
void* GetVideoThumbnail(const char* path, int64_t* size, const VideoReaderArguments& args,
                        double* aspect);
// The cached thumbnail only.
void* GetCachedThumbnail(const char* path, int64_t* size);
// Stores a copy scaled to the cache's thumbnail size (fitted to aspect when
// it is not kThumbnailKeepAspect); 1 when stored, else 0.
int StoreStretchedThumbnail(CQzStretchedExtendedThumbnailInfoObject& entry, const void* dib,
                            int64_t size, double aspect);
// A device bitmap of width x height with the background and the thumbnail
// fitted and centred into it; 0 for a missing or empty thumbnail.
ThumbnailBitmap MakeThumbnailBitmap(const void* dib, int64_t size, ThumbnailWindow window,
                                    int width, int height, COLORREF background, double aspect);
ThumbnailBitmap GetPictureThumbnailBitmap(const char* path, bool quick, ThumbnailWindow window,
                                          int width, int height, COLORREF background);
ThumbnailBitmap GetVideoThumbnailBitmap(const char* path, const VideoReaderArguments& args,
                                        ThumbnailWindow window, int width, int height,
                                        COLORREF background);
ThumbnailBitmap GetCachedThumbnailBitmap(const char* path, ThumbnailWindow window, int width,
                                         int height, COLORREF background);

void FreeThumbnail(void* dib, int64_t size);

// The thumbnail placement inside a frame (exposed for the drawing code).
DrawingRect FitThumbnailRect(int frameWidth, int frameHeight, int width, int height, double aspect);

// The program-wide cache object: made at start-up (or at first use) and
// destroyed at exit.
void InitThumbnailCache();
void ExitThumbnailCache();
