#pragma once
// Still pictures edited with the picture-edit engine "QzJpx" (rotation, crop,
// corrections, caption in a ".jpx" side file): binding the engine module, one
// engine session per picture medium, the queries and the rendering of a
// corrected picture. The module is looked for only in the program's own
// folder; without it (the usual case) every query answers E_FAIL or empty and
// no picture needs correcting.

#include <atomic>
#include <cstdint>
#include <string>

#include "engine/video/jpx/jpx_engine.h"
#include "engine/video/vfx/source_corrections.h"
#include "platform/module/module.h"

struct PlayListEntry;
struct ProjektInfo;

namespace vidcraft::video::jpx {

// The folder the module is loaded from; "" (the default) is the program
// folder. For tests; the module already loaded stays until UnloadJPXModule.
void SetJPXModuleFolder(const std::string& folder);
// The module, loaded on first use and kept; null when it is missing.
plat::Module* LoadJPXModule();
// At program exit: "CanUnloadNow" when exported, then the module is freed.
void UnloadJPXModule();
// A new engine (one reference) from the module's "CreateEngine", or null.
IJpxEngine* CreateJPXEngine(plat::Module* module);

// The longest path handed to the engine (its buffer holds 260 bytes).
inline constexpr size_t kMaxJPXPath = 259;
// Creates the file item for `path`. E_INVALIDARG for a missing argument and
// for a path longer than 259 bytes (cutting it would name another file).
HRESULT OpenJPXFile(IJpxEngine* engine, JpxItemHandle* out, const std::string& path);

// One engine and file item, shared by reference counting; the last Release
// closes the item and releases the engine.
class CJPXSession {
public:
    CJPXSession(IJpxEngine* engine, JpxItemHandle item) : engine_(engine), item_(item) {}
    CJPXSession(const CJPXSession&) = delete;
    CJPXSession& operator=(const CJPXSession&) = delete;
    unsigned long AddRef() { return ++refs_; }
    unsigned long Release();
    IJpxEngine* Engine() const { return engine_; }
    const JpxItemHandle& Item() const { return item_; }

private:
    ~CJPXSession();
    IJpxEngine* engine_;
    JpxItemHandle item_;
    std::atomic<unsigned long> refs_{1};
};

// A session on the file with option D of the picture group on; null for an
// empty path or when module, engine or file fail.
CJPXSession* CreateJPXSession(const std::string& path);

// The sessions of picture media, one per source project: made when the
// medium is loaded, released with the project.
void CreateProjectJPXSession(ProjektInfo* project);
void AddRefProjectJPXSession(ProjektInfo* project);
void ReleaseProjectJPXSession(ProjektInfo* project);
// The session of the object's source project with a reference added, or null.
CJPXSession* GetObjectJPXSession(const PlayListEntry* object);

// Bit 0x200000 of the program's options: the engine may be used at all.
inline constexpr uint32_t kJPXEnabledOption = 0x200000;
void SetJPXOptions(uint32_t programOptions);
bool IsJPXEnabled();
// A still picture whose object does not refuse the engine, while enabled.
bool JPXAppliesToObject(const PlayListEntry* object);
// The picture carries edits and source corrections are not off for the object.
bool NeedsJPXCorrection(const PlayListEntry* object, uint32_t activityMode);
// The source corrections' question answered by the sessions (installed at start-up).
vidcraft::video::vfx::IJpxCorrections& SessionJpxCorrections();
bool JPXSessionHasEdits(const PlayListEntry* object);
// The corrected picture of `frame` (a new frame with one reference), and its
// size when asked; null when the object needs none or the engine fails (the
// caller keeps its frame).
IQZVideoFrame* RenderJPXFrame(IQZVideoFrame* frame, const PlayListEntry* object, int32_t* sizeOut);

HRESULT GetJPXCaption(const PlayListEntry* object, uint8_t* format96, char* text, uint32_t capacity);
HRESULT GetJPXCaptionBox(const PlayListEntry* object, uint8_t* box40);
// Rotation in degrees and the crop rectangle (left, top, right, bottom; in:
// the full picture).
HRESULT QueryJPXSessionGeometry(const PlayListEntry* object, double* angle, int32_t* rect);
HRESULT ReadJPXFileGeometry(const std::string& path, double* angle, int32_t* rect);
// The crop the engine keeps for a picture object, in source pixels (left,
// top, right, bottom): true with `rect` filled when there is one; false with
// `rect` all zero when the object is not edited with the engine, its source
// corrections are off in `activityMode`, its size is unknown, the query fails
// or the crop is the whole picture.
bool GetJPXCropRect(PlayListEntry* object, uint32_t activityMode, int32_t* rect);
// Quarter turns of the file's rotation: 1 for 45 < a <= 135, 2 up to 225, 3 up to 315, else 0.
int GetJPXFileQuarterTurns(const std::string& path);
// The picture size as two 32-bit numbers.
HRESULT ReadJPXFileSize(const std::string& path, int32_t* size);
HRESULT GetObjectJPXSize(const PlayListEntry* object, int32_t* size);

std::string MakeJPXFileName(const std::string& path);
bool IsUsablePath(const std::string& path);

// What the picture code asks of the titles: the caption title of a picture
// built from its side file. Installed by the titles when they exist, through
// the library's index (jpx_services.h); null: no caption titles.
class IJPXCaptionTitles {
public:
    virtual ~IJPXCaptionTitles() = default;
    // 0 when there is no caption.
    virtual int BuildCaptionTitleFromJPX(PlayListEntry* object, const std::string& sideFile, uint32_t argument) = 0;
};
void SetJPXCaptionTitles(IJPXCaptionTitles* titles);
// For a still picture while enabled: when its ".jpx" side file exists and
// bit 7 of `flags` is set, the caption title is built from it; its answer
// (0 without caption titles or caption).
int ApplyPictureSideFile(PlayListEntry* object, uint32_t flags, uint32_t argument);

}  // namespace vidcraft::video::jpx
