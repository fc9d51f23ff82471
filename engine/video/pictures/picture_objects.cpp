/*
 * Ties each picture or title media project to the cache that holds its prepared frames, and
 * answers frame, size, alpha and rotation questions from that cache. A side table maps the project
 * record to its cache and owns it; a release hook frees the cache when the record goes. Questions
 * about an object first resolve its ple_Projekt, then look up the table, then ask the cache. The
 * creating functions build the record first and attach the cache last, deleting the record if no
 * cache can be made. The table lock guards the map alone, never the caches behind it.
 */
#include "engine/video/pictures/picture_objects.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <mutex>
#include <new>
#include <numbers>
#include <unordered_map>

#include "core/files/path_helpers.h"
#include "core/memory/node_list.h"
#include "engine/video/titles/title_render.h"
#include "model/arrangement/object_effects_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/project_teardown.h"
#include "model/arrangement/sample_info.h"
#include "model/media/picture_length.h"
#include "model/objects/object_queries.h"
#include "model/records/project_services.h"
#include "model/templates/template_services.h"
#include "model/thumbnails/thumbnails_picture.h"

namespace {

// Media project -> its picture cache. A side table instead of a field of the
// record: undo snapshots copy records, and a copy must never own the cache.
std::mutex g_tableLock;
// Call with g_tableLock held. The map is allocated once and never destroyed, so a project released
// during program exit can still look itself up.
std::unordered_map<const ProjektInfo*, BMProject*>& Table() {
    static auto* table = new std::unordered_map<const ProjektInfo*, BMProject*>();
    return *table;
}

// Takes the entry out under the lock and passes ownership to the caller, so the cache is deleted
// after the lock is dropped. A second call for the same record finds nothing and returns null,
// which FreeCache accepts.
BMProject* Detach(const ProjektInfo* pi) {
    std::lock_guard hold(g_tableLock);
    auto it = Table().find(pi);
    if (it == Table().end()) return nullptr;
    BMProject* cache = it->second;
    Table().erase(it);
    return cache;
}

// Leaves the eviction registry before deletion, so that eviction cannot pick a cache that is
// already gone.
void FreeCache(BMProject* cache) {
    if (cache == nullptr) return;
    UnregisterBitmapCache(cache);
    delete cache;
}

void OnProjektReleased(const ProjektInfo* pi) { FreeCache(Detach(pi)); }
// The initializer itself does the registration, at program start; Attach refers to the value only
// so that it counts as used.
const bool g_hooked = AddProjektReleaseHook(&OnProjektReleased);

// Overwrites an existing entry without freeing it, so the caller must have detached the old cache
// or know that there is none.
void Attach(const ProjektInfo* pi, BMProject* cache) {
    (void)g_hooked;
    std::lock_guard hold(g_tableLock);
    Table()[pi] = cache;
}

bool IsPictureOrTitle(const PlayListEntry* ple) { return (ObjectMaterial(ple) & (kMaterialPicture | kMaterialTitle)) != 0; }

ProjektInfo* CreatePictureRecord(const char* folder, const char* name, int32_t rate, int32_t length) {
    return CreateMediaProjektRecord(folder, name, rate, length, PI_TYPE_WAVE, SI_FLAG_PICTURE);
}

// The picture as loaded: key 1, no render entry, no size.
IQZVideoFrame* BaseFrameOf(BMProject* cache) {
    if (cache == nullptr) return nullptr;
    IQZVideoFrame* frame = nullptr;
    uint32_t key = BMKEY_BASE;
    BMFrameRequest request;
    request.frame = &frame;
    request.key = &key;
    return SUCCEEDED(GetPictureFrame(cache, request)) ? frame : nullptr;
}

}  // namespace

// The length goes into sp_Size in the same unit as pi_Size, which DuplicateBMPProject passes
// straight back in for its copy.
ProjektInfo* CreateMediaProjektRecord(const char* folder, const char* name, int32_t rate, int32_t length,
                                      int32_t type, uint32_t material) {
    ProjektParams p;
    p.Init();
    p.pp_TrackCount = 1;
    p.pp_Type = type;
    p.pp_FileName = name;
    p.pp_DirName = folder;
    p.pp_Rate = rate;
    p.sp_Bits = 16;
    p.sp_Flags = material;
    p.sp_Size = length;
    return CreateProjekt(&p, CPO_NO_LOAD | CPO_NO_OVERVIEWS);
}

// The lock covers the lookup only. The pointer returned is borrowed and stays good until the
// project's cache is replaced or the project is released.
BMProject* GetProjektPictureCache(const ProjektInfo* pi) {
    if (pi == nullptr) return nullptr;
    std::lock_guard hold(g_tableLock);
    auto it = Table().find(pi);
    return it != Table().end() ? it->second : nullptr;
}

BMProject* GetObjectPictureCache(const PlayListEntry* ple) {
    if (!IsPictureOrTitle(ple)) return nullptr;
    return GetProjektPictureCache(ple->ple_Projekt);
}

// Looks up, takes the making lock, then looks up again, because another thread may have made the
// cache while this one waited. The file is loaded without g_tableLock, so lookups for other
// projects are not held up by it.
BMProject* EnsureProjektPictureCache(ProjektInfo* pi) {
    if (BMProject* cache = GetProjektPictureCache(pi); cache != nullptr) return cache;
    if (pi == nullptr || (GetProjektSampleFlags(pi) & SI_FLAG_PICTURE) == 0) return nullptr;
    // One maker at a time, so that two renders never make two caches for one project.
    static std::mutex making;
    std::lock_guard hold(making);
    if (BMProject* cache = GetProjektPictureCache(pi); cache != nullptr) return cache;
    // Folder and name are joined as they stand, so pi_DirName must end with its separator.
    BMProject* cache = CreateBMProjectFromFile(std::string(pi->pi_DirName) + pi->pi_FileName, 0);
    if (cache != nullptr) Attach(pi, cache);  // registered for eviction by its maker
    return cache;
}

ProjektInfo* CreatePictureProjekt(const std::string& path, ProjektInfo* reference, uint32_t loaderFlags) {
    char folder[kProjektPathSize];
    char name[kProjektPathSize];
    if (SplitPath(path.c_str(), folder, sizeof folder, name, sizeof name) == nullptr) return nullptr;
    // A missing reference or one with a rate of 0 falls back to the default sample rate.
    const int32_t rate = reference != nullptr && reference->pi_Periods > 0 ? reference->pi_Periods : GetDefaultSampleRate();
    ProjektInfo* pi = CreatePictureRecord(folder, name, rate, GetDefaultPictureLength(reference));
    if (pi == nullptr) return nullptr;
    BMProject* cache = CreateBMProjectFromFile(path, loaderFlags);
    if (cache == nullptr) {
        DeleteProjekt(pi);
        return nullptr;
    }
    Attach(pi, cache);
    return pi;
}

// The copy is registered for eviction at once but belongs to no project yet; the caller must
// attach it or free it.
BMProject* CloneBMProject(const BMProject* cache) {
    if (cache == nullptr) return nullptr;
    BMProject* copy = cache->Clone();
    RegisterBitmapCache(copy);
    return copy;
}

ProjektInfo* DuplicateBMPProject(ProjektInfo* source, PlayListEntry* ple) {
    BMProject* cache = GetProjektPictureCache(source);
    if (cache == nullptr) {
        PictureCacheTrace("DuplicateBMPProject called for a project without a BMP object\n");
        return nullptr;
    }
    ProjektInfo* pi = CreatePictureRecord(source->pi_DirName, source->pi_FileName, source->pi_Periods, source->pi_Size);
    if (pi == nullptr) return nullptr;
    BMProject* copy = CloneBMProject(cache);
    if (copy == nullptr) {
        DeleteProjekt(pi);
        return nullptr;
    }
    // Done before Attach, so no lookup through the new project ever sees the copy with its old
    // base picture.
    copy->FlushBase();
    Attach(pi, copy);
    UnmarkProjektChanged(pi);
    if (ple != nullptr) {
        auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
        // The object's lock moves from the old sample to the copy's only track. ple_Projekt has to
        // change along with it, because the object's cache is found through that field.
        if (ple->ple_SampleInfo != nullptr) UnLockSample(ple->ple_SampleInfo);
        ple->ple_SampleInfo = LockSample(track);
        ple->ple_Projekt = pi;
    }
    return pi;
}

bool SetProjektPictureCache(ProjektInfo* pi, BMProject* cache) {
    if (pi == nullptr || cache == nullptr) return false;
    // The old cache is freed before the new one is registered, so the argument must not be the
    // cache the project already holds.
    FreeCache(Detach(pi));
    RegisterBitmapCache(cache);
    Attach(pi, cache);
    return true;
}

void DeleteBMProject(ProjektInfo* pi) { FreeCache(Detach(pi)); }

int32_t AngleToRotationCode(double degrees) {
    // fmod keeps the sign, so negative angles are lifted by a full turn: -90 becomes 270 and gives
    // code 3. Each upper bound belongs to the lower code: 45 gives 0, 46 gives 1, 315 gives 3, and
    // 316 wraps round to 0. A NaN fails every comparison and ends at 0.
    double a = std::fmod(degrees, 360.0);
    if (a < 0) a += 360.0;
    if (a <= 45.0) return 0;
    if (a <= 135.0) return 1;
    if (a <= 225.0) return 2;
    if (a <= 315.0) return 3;
    return 0;
}

// Only the low two bits count, so 5 gives 90 and -1 gives 270.
int32_t RotationToDegrees(int32_t code) { return (code & 3) * 90; }
// Expects a code already reduced to 0..3; 5 is not taken for a quarter turn here, although
// RotationToDegrees(5) gives 90.
bool IsQuarterRotation(int32_t code) { return code == 1 || code == 3; }

// Titles report 0 whatever their geometry bits hold, since only picture material is turned by this
// code.
int32_t GetObjectRotationCode(const PlayListEntry* ple) {
    if ((ObjectMaterial(ple) & kMaterialPicture) == 0) return 0;
    return static_cast<int32_t>(ple->ple_GeometryFlags & 3);
}

bool HasObjectRotation(const PlayListEntry* ple) { return GetObjectRotationCode(ple) != 0; }

double GetObjectRotationRadians(const PlayListEntry* ple) {
    return RotationToDegrees(GetObjectRotationCode(ple)) * std::numbers::pi / 180.0;
}

// Both sides are compared modulo 4, so setting 5 on an object with code 1 changes nothing. The
// other geometry bits are kept. The result is that of the flush: an object without a cache stores
// the new code and still gets false.
bool SetObjectPictureRotation(PlayListEntry* ple, int32_t code) {
    if (ple == nullptr || (ple->ple_GeometryFlags & 3) == (static_cast<uint32_t>(code) & 3)) return false;
    ple->ple_GeometryFlags = (ple->ple_GeometryFlags & ~3u) | (static_cast<uint32_t>(code) & 3);
    return FlushObjectPictureCache(ple, 2);
}

bool IsPortraitAfterRotation(int32_t width, int32_t height, const PlayListEntry* ple) {
    if (ple == nullptr) return false;
    const bool turned = ple->ple_GeometryFlags == 1 || ple->ple_GeometryFlags == 3;
    // A height equal to the bound counts as tall: 700 x 800 is tall, 700 x 799 is not. A square
    // picture is therefore wide, and portrait only when turned.
    const bool tall = width * 8.0 / 7.0 <= height;
    return tall ? !turned : turned;
}

IQZVideoFrame* GetPictureObjectFrame(PlayListEntry* ple) { return BaseFrameOf(GetObjectPictureCache(ple)); }

IQZVideoFrame* GetPictureObjectFrameAtSize(PlayListEntry* ple, int32_t width, int32_t height) {
    BMProject* cache = GetObjectPictureCache(ple);
    if (cache == nullptr) return nullptr;
    const int32_t code = GetObjectRotationCode(ple);
    // The cache scales before the turn below, so the size is given in the unturned picture's axes:
    // 1920 x 1080 at code 1 is requested as 1080 x 1920.
    if (IsQuarterRotation(code)) std::swap(width, height);
    // The engine asks 0x946 with its render entry; without one the stages
    // of the entry (source step, single effects) are left out.
    IQZVideoFrame* frame = nullptr;
    // With a size this is 0x902, which is 0x946 less 0x004 and 0x040; without one it is 0x802 and
    // no output scaling is asked for.
    uint32_t key = (width > 0 && height > 0 ? BMKEY_OUTPUT : 0) | BMKEY_QUALITY2 | BMKEY_PREVIEW;
    BMFrameRequest request;
    request.frame = &frame;
    request.key = &key;
    request.width = width;
    request.height = height;
    if (FAILED(GetPictureFrame(cache, request)) || frame == nullptr) return nullptr;
    if (code == 0) return frame;
    IQZVideoFrame* turned = RotateVideoFrame(frame, static_cast<uint32_t>(code));
    // If turning fails, the caller gets the unturned picture instead of nothing. Otherwise the
    // reference on the unturned frame is given back, so exactly one is handed out.
    if (turned == nullptr) return frame;
    frame->Release();
    return turned;
}

void GetPictureObjectSourceSize(const PlayListEntry* ple, int32_t* width, int32_t* height) {
    *width = *height = 0;
    // Reports what the cache has recorded and does not open the file, unlike
    // GetPictureProjektSize.
    if (BMProject* cache = GetObjectPictureCache(ple); cache != nullptr) {
        *width = cache->SourceWidth();
        *height = cache->SourceHeight();
    }
}

bool PictureObjectHasAlpha(const PlayListEntry* ple) {
    BMProject* cache = GetObjectPictureCache(ple);
    return cache != nullptr && (cache->Flags() & BMFLAG_ALPHA) != 0;
}

bool FlushObjectPictureCache(PlayListEntry* ple, int32_t level) {
    BMProject* cache = GetObjectPictureCache(ple);
    if (cache == nullptr) return false;
    const bool flushed = cache->FlushLevel(level);
    // The redraw mark does not depend on the flush result, so it is set even if the cache reported
    // nothing flushed.
    if (level != 1) ple->ple_Flags |= PLE_NEEDS_REDRAW;
    return flushed;
}

void FlushTrackPictureCaches(SampleInfo* track, int32_t level) {
    if (track == nullptr) return;
    for (auto* ple = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); ple != nullptr; ple = ListNextAs(ple))
        FlushObjectPictureCache(ple, level);
}

bool SetTitleObjectSourceState(PlayListEntry* ple, int32_t width, int32_t height, double aspect) {
    BMProject* cache = GetObjectPictureCache(ple);
    if (cache == nullptr) return false;
    if ((cache->Flags() & BMFLAG_TITLE) == 0) return true;
    bool matched = false;
    // The walk holds its own use of each entry, so RemoveEntry can unlink one in the loop while it
    // is still being read.
    const std::vector<BMCacheEntry*> entries = cache->TakeEntries();
    for (BMCacheEntry* e : entries) {
        if (!IsBaseCacheKey(e->key)) continue;
        // Only a key of exactly 1 can match. Other base keys, such as 5, are removed even at the
        // right size; entries of later stages are left for ReplaceAndInsert to judge.
        if (e->key == BMKEY_BASE && e->width == width && e->height == height && std::fabs(e->aspect - aspect) < 1e-6)
            matched = true;
        else
            cache->RemoveEntry(e);
    }
    BMProject::ReleaseEntries(entries);
    if (matched) return false;
    IQZVideoFrame* frame = CreateBitmapFromRTF(ple, width, height, aspect);
    if (frame == nullptr) return false;
    if (frame->GetAlphaBitmapInfoHeader() != nullptr) cache->SetFlags(BMFLAG_ALPHA);
    // Marked before insertion, because other threads can reach the frame as soon as it is in the
    // list.
    frame->SetFlags(frame->GetFlags() | FRAME_FLAG_CACHED);
    cache->ReplaceAndInsert(frame, BMKEY_BASE, width, height, aspect, -1, 0);
    // The cache took its own reference, so the one from rendering is given back.
    frame->Release();
    return true;
}

int32_t SetObjectPictureCacheLevel(PlayListEntry* ple, int32_t level) {
    BMProject* cache = GetObjectPictureCache(ple);
    return cache != nullptr ? cache->SetCacheLevel(level) : 5;
}

ITemplateServices& PictureTemplateServices() {
    struct Services : ITemplateServices {
        void FreeObjectPictureItems(PlayListEntry* ple) override {
            if (BMProject* cache = GetObjectPictureCache(ple); cache != nullptr) cache->RemoveAll();
        }
    };
    static Services services;
    return services;
}

IObjectEffectServices& PictureEffectServices() {
    struct Services : IObjectEffectServices {
        // The leading :: selects the global function; without it the member would call itself
        // without end.
        void FlushObjectPictureCache(PlayListEntry* ple, int level) override { ::FlushObjectPictureCache(ple, level); }
    };
    static Services services;
    return services;
}

IQZVideoFrame* GetPictureProjektFrame(ProjektInfo* pi) { return BaseFrameOf(GetProjektPictureCache(pi)); }

void GetPictureProjektSize(ProjektInfo* pi, int32_t* width, int32_t* height) {
    *width = *height = 0;
    BMProject* cache = GetProjektPictureCache(pi);
    if (cache == nullptr) return;
    // The header is read only while the size is unknown. The result is stored in the cache, so
    // later calls skip the file, whereas a failed read is tried again on the next call.
    if (cache->SourceWidth() <= 0 || cache->SourceHeight() <= 0) {
        uint32_t flags = LOADPIC_HEADER_ONLY | LOADPIC_QUIET_OPEN;
        void* header = nullptr;
        int64_t size = 0;
        if (LoadPictureAsDIB(&header, &size, nullptr, nullptr, cache->FileName().c_str(), &flags) && header != nullptr) {
            const auto* h = static_cast<const BitmapInfoHeader*>(header);
            // A bitmap stored top-down has a negative biHeight, so the sign is dropped.
            cache->SetSourceSize(h->biWidth, std::abs(h->biHeight));
            FreePackedDIB(header, size);
        }
    }
    if (cache->SourceWidth() <= 0 || cache->SourceHeight() <= 0) {
        PictureCacheTrace("%s(%ld) WARNING:  bitmap source resolution requested but could not be read\n", __FILE__,
                          long{__LINE__});
        return;
    }
    *width = cache->SourceWidth();
    *height = cache->SourceHeight();
}

bool PictureProjektHasAlpha(const ProjektInfo* pi) {
    BMProject* cache = GetProjektPictureCache(pi);
    return cache != nullptr && (cache->Flags() & BMFLAG_ALPHA) != 0;
}

// Hands the worker's frames to each matching object in the requested tracks. Once the result
// yields a holder, the query's success code is returned, even if no object matched.
HRESULT CPreloadBMPCB::OnFrameReady(IUnknown* result) {
    if (request_ == nullptr) return E_UNEXPECTED;
    if (result == nullptr) return E_POINTER;
    ProjektInfo* project = request_->project;
    // The arrangement may have been closed while the worker was busy, so this test must come
    // before its track list is read.
    if (project == nullptr || !(IsLoadedProjekt(project) || project == ProjectServices().GetCurrentPI()))
        return E_INVALIDARG;
    IBMProject* holder = nullptr;
    const HRESULT hr = result->QueryInterface(IID_IBMProject, reinterpret_cast<void**>(&holder));
    if (FAILED(hr)) return hr;
    BMProject* preloaded = nullptr;
    if (holder->GetBMProject(&preloaded) == S_OK) {
        const std::vector<BMCacheEntry*> entries = preloaded->TakeEntries();
        for (int32_t index : request_->tracks) {
            auto* track = reinterpret_cast<SampleInfo*>(ListNth(&project->pi_SampleInfoList, project->pi_SampleInfoCount, index));
            if (track == nullptr) continue;
            for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
                // The end is exclusive: an object from 100 to 200 matches positions 100 and 199
                // but not 200, so of two adjoining objects only the later one matches at the seam.
                if (request_->position < o->ple_StartZeit || request_->position >= o->ple_EndZeit) continue;
                BMProject* cache = GetObjectPictureCache(o);
                if (cache == nullptr || o->ple_Projekt == nullptr) continue;
                const std::string path = std::string(o->ple_Projekt->pi_DirName) + o->ple_Projekt->pi_FileName;
                if (strcasecmp(path.c_str(), preloaded->FileName().c_str()) != 0) continue;
                cache->CopyEntriesFrom(&entries);
                // The mark must follow the copying: it is part of BMFLAG_FROZEN_MASK, and a frozen
                // cache refuses new entries.
                cache->SetFlags(BMFLAG_PRELOADED);
            }
        }
        BMProject::ReleaseEntries(entries);
    }
    // Balances the reference from QueryInterface. The preloaded cache belongs to the holder, so it
    // must not be used after this.
    holder->Release();
    return hr;
}

// Without a path the name stays empty and the folder comes from the template, if there is one. A
// path that cannot be split fails before any record exists.
ProjektInfo* CreateTitleProject(const char* path, ProjektInfo* templ,
                                const std::function<BMProject*(const std::string&)>& makeCache) {
    char folder[kProjektPathSize] = "";
    char name[kProjektPathSize] = "";
    const std::string source = path != nullptr ? path : "";
    if (!source.empty()) {
        if (SplitPath(source.c_str(), folder, sizeof folder, name, sizeof name) == nullptr) return nullptr;
    } else if (templ != nullptr) {
        std::snprintf(folder, sizeof folder, "%s", templ->pi_DirName);
    }
    const int32_t rate = templ != nullptr && templ->pi_Periods > 0 ? templ->pi_Periods : 48000;
    ProjektInfo* pi =
        CreateMediaProjektRecord(folder, name, rate, GetDefaultTitleLength(templ), PI_TYPE_TITLE, SI_FLAG_TITLE);
    if (pi == nullptr) return nullptr;
    pi->pi_WindowNumber = -1;
    std::snprintf(pi->pi_SourceFileName, sizeof pi->pi_SourceFileName, "%s", source.c_str());

    BMProject* cache = makeCache ? makeCache(source)
                                 : new (std::nothrow) BMProject(source, 0, 0, BMFLAG_NO_PREVIEW | BMFLAG_TITLE, 5);
    // A successful call gives the cache to the project. On failure it still belongs to this
    // function and is deleted here along with the record; deleting null does nothing.
    if (cache == nullptr || !SetProjektPictureCache(pi, cache)) {
        delete cache;
        DeleteProjekt(pi);
        return nullptr;
    }
    return pi;
}
