#pragma once
// Picture and title objects: their media projects own a picture cache;
// the rest of the program makes, duplicates and frees those projects, asks
// them for frames, and flushes or levels a cache when an object setting
// changes what its picture looks like. Every entry point accepts a null
// object and objects without a picture cache and answers with its empty
// result (null, false, 0 x 0, level 5).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/video/pictures/picture_pipeline.h"

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

// The cache of a media project, or null. The project owns it: it is freed
// when the project record goes.
BMProject* GetProjektPictureCache(const ProjektInfo* pi);
// The cache of the object's media project, for picture and title objects only.
BMProject* GetObjectPictureCache(const PlayListEntry* ple);
// The cache of a picture's media project, made from its file (folder and
// name of the project) on first use when the project was opened without
// one; null for other media and for a file the picture loader cannot read.
BMProject* EnsureProjektPictureCache(ProjektInfo* pi);

// A media project record of the type with one track of the material
// (picture or title), its channel data not loaded; no cache yet.
ProjektInfo* CreateMediaProjektRecord(const char* folder, const char* name, int32_t rate, int32_t length,
                                      int32_t type, uint32_t material);
// A wave project with one track of picture material for the file, its
// length the default picture length at the reference project's rate; null
// (nothing left behind) when the project cannot be made or the picture
// cannot be loaded.
ProjektInfo* CreatePictureProjekt(const std::string& path, ProjektInfo* reference, uint32_t loaderFlags);
// A copy of the source's media project for the object: processed stages
// shared, the base picture loaded again on first use. The object's media
// becomes the copy. Null (traced) for a source without picture cache.
ProjektInfo* DuplicateBMPProject(ProjektInfo* source, PlayListEntry* ple);
// The project takes the cache (registered for eviction); a cache it held
// before is freed. False, and the cache left to the caller, without both.
bool SetProjektPictureCache(ProjektInfo* pi, BMProject* cache);
// Frees the project's cache (the project record's deletion does it too).
void DeleteBMProject(ProjektInfo* pi);
BMProject* CloneBMProject(const BMProject* cache);

// Rotation codes: 0 none, 1 90 degrees, 2 180, 3 270 (clockwise).
int32_t AngleToRotationCode(double degrees);
int32_t RotationToDegrees(int32_t code);
bool IsQuarterRotation(int32_t code);
bool HasObjectRotation(const PlayListEntry* ple);
int32_t GetObjectRotationCode(const PlayListEntry* ple);
double GetObjectRotationRadians(const PlayListEntry* ple);
// True when the code changed; the cache is then flushed from the source step on.
bool SetObjectPictureRotation(PlayListEntry* ple, int32_t code);
// Whether the picture is to be shown upright-shaped: width x 8/7 <= height,
// turned when the object's whole rotation word is 1 or 3.
bool IsPortraitAfterRotation(int32_t width, int32_t height, const PlayListEntry* ple);

// The object's picture as loaded (one reference), or null.
IQZVideoFrame* GetPictureObjectFrame(PlayListEntry* ple);
// The object's picture at the size (0 x 0: its own), turned by its rotation
// code; one reference, or null. Without the engine's render entry the cache
// is asked for the picture scaled to the size, which it keeps.
IQZVideoFrame* GetPictureObjectFrameAtSize(PlayListEntry* ple, int32_t width, int32_t height);
void GetPictureObjectSourceSize(const PlayListEntry* ple, int32_t* width, int32_t* height);
bool PictureObjectHasAlpha(const PlayListEntry* ple);

// Flushes the levels of the object's cache (1: everything); other levels
// mark the object's picture as changed. False when nothing applies.
bool FlushObjectPictureCache(PlayListEntry* ple, int32_t level);
void FlushTrackPictureCaches(SampleInfo* track, int32_t level);
// A title's source state: base frames recorded for another size or aspect
// go and the title is rendered again for this one (true); false when one
// already matches, when the render fails or nothing applies. True at once
// for a picture (its base frame does not depend on the output).
bool SetTitleObjectSourceState(PlayListEntry* ple, int32_t width, int32_t height, double aspect);

// The previous level; 5 when nothing applies.
int32_t SetObjectPictureCacheLevel(PlayListEntry* ple, int32_t level);

// The model's request to drop an object's cached picture items
// (ClearObjectPictureCache, model/templates): every entry of its picture
// cache goes, frozen or not.
class IObjectEffectServices;
class ITemplateServices;
ITemplateServices& PictureTemplateServices();
// What switching an object's effects asks of the engine: its cached picture
// stages are flushed at the level the change reaches. No export runs and no
// arranger view gives a grid yet, so those questions keep their defaults.
IObjectEffectServices& PictureEffectServices();

IQZVideoFrame* GetPictureProjektFrame(ProjektInfo* pi);
// Read from the file's header when not yet known; 0 x 0 when it cannot be.
void GetPictureProjektSize(ProjektInfo* pi, int32_t* width, int32_t* height);
bool PictureProjektHasAlpha(const ProjektInfo* pi);

// What the frame-cache worker asks to preload: an arrangement, the tracks to
// look through (indexes) and the position of the objects.
struct PicturePreloadRequest {
    ProjektInfo* project = nullptr;
    std::vector<int32_t> tracks;
    int32_t position = 0;
};

// The callback the frame-cache worker calls with its result object when a
// picture was preloaded into a private cache: every picture or title object
// at the request's position whose file is that cache's takes its entries and
// is marked preloaded. E_UNEXPECTED without a request, E_POINTER without a
// result, E_INVALIDARG for an arrangement that is neither loaded nor current,
// the query's answer when the result holds no picture cache.
class CPreloadBMPCB {
public:
    explicit CPreloadBMPCB(std::shared_ptr<const PicturePreloadRequest> request) : request_(std::move(request)) {}
    HRESULT OnFrameReady(IUnknown* result);

private:
    std::shared_ptr<const PicturePreloadRequest> request_;
};

// The media project of a title file: one track of title material, the
// default title length and the rate of the template project (48000 without
// one), folder and name from the path (no path: the template's folder), the
// path as its source file and an empty title picture cache. Null, with
// nothing left behind, when the project or its cache cannot be made.
// `makeCache` stands in for making the cache (tests).
ProjektInfo* CreateTitleProject(const char* path, ProjektInfo* templ,
                                const std::function<BMProject*(const std::string&)>& makeCache = {});
