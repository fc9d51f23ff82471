/*
 * Hosts native video filter modules and runs them on the program's 24-bit frames. Load opens a
 * module, takes the filter definition that it registers through the host function table and
 * prepares a default instance block, which CreateNewDataInstance copies for each entry.
 * VideoResolutionChanged then agrees the picture geometry with the filter, and calculate converts
 * a frame to 32 bits, runs the filter and writes the result back. The definition buffer, the
 * builder bitmaps and the work buffers are shared by the whole process, so calls into filters must
 * not overlap.
 */
#include "engine/video/vfx_chains/vd_plugin.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <libyuv/convert_argb.h>
#include <libyuv/convert_from_argb.h>

#include "core/log/logger.h"
#include "core/memory/processor_features.h"
#include "core/memory/tracked_alloc.h"
#include "engine/video/frames/video_frame.h"
#include "engine/video/vfx_chains/video_plugin_log.h"
#include "engine/video/vfx_chains/video_plugin_search_settings.h"
#include "platform/module/fault_guard.h"

// ---- instance blocks and pixel buffers ----

namespace {

// Larger blocks or frames than this are refused as damaged sizes.
constexpr int64_t kMaxHostBytes = int64_t{1} << 31;

}  // namespace

// Allocates twice the asked size and zeroes all of it: a request for 100 bytes takes 200. Returns
// null for sizes of zero or less, for sizes above kMaxHostBytes and when memory runs out.
void* AllocateVideoPluginBlock(int64_t size) {
    if (size <= 0 || size > kMaxHostBytes) return nullptr;
    void* block = TrackedAlloc(size * 2, kVideoPluginMemType);
    if (block != nullptr) std::memset(block, 0, static_cast<size_t>(size * 2));
    return block;
}

// Takes the size that was asked for, not the doubled one, and doubles it again, so the tracked
// amount matches the allocation. Null is allowed.
void FreeVideoPluginBlock(void* block, int64_t size) {
    if (block != nullptr) TrackedFree(block, size * 2, kVideoPluginMemType);
}

// Objects are charged at their true size, without the doubling used for blocks, so they must be
// freed through FreeVideoPluginObject and not as a block.
void* AllocateVideoPluginObject(std::size_t size, const std::nothrow_t&) noexcept {
    return TrackedAlloc(static_cast<int64_t>(size), kVideoPluginMemType);
}

void* AllocateVideoPluginObject(std::size_t size) {
    void* object = AllocateVideoPluginObject(size, std::nothrow);
    if (object == nullptr) throw std::bad_alloc();
    return object;
}

void FreeVideoPluginObject(void* object, std::size_t size) noexcept {
    if (object != nullptr) TrackedFree(object, static_cast<int64_t>(size), kVideoPluginMemType);
}

// Only ever grows the buffer. Growing does not keep the old contents, while a request that already
// fits leaves them as they are.
bool VideoPluginPixels::Reserve(int64_t needed) {
    if (needed <= bytes) return true;
    if (needed <= 0 || needed > kMaxHostBytes) return false;
    // The new block is obtained before the old one is released, so a failed request leaves the
    // buffer usable at its former size.
    void* block = AllocateVideoPluginBlock(needed);
    if (block == nullptr) return false;
    Release();
    data = static_cast<uint8_t*>(block);
    bytes = needed;
    return true;
}

// Clearing both fields makes a second Release harmless and makes the next Reserve allocate anew.
void VideoPluginPixels::Release() {
    FreeVideoPluginBlock(data, bytes);
    data = nullptr;
    bytes = 0;
}

// ---- the host function table ----

namespace {

// Hand-over place between a module and Load: HostAddFilter fills it during the module's init call,
// and Load copies it out straight afterwards.
FilterDefinition g_definitionBuffer{};
// Tells Load whether the init call it has just made added a filter; Load clears it before the call
// and again after it.
bool g_filterAdded = false;
bool g_filterRemoved = false;
FilterFunctions g_functions{};
// FillHostFunctions must run once only, since filters hold the address of the filled table.
std::once_flag g_functionsOnce;

// The activation builder's three bitmaps, shared by every filter.
VFBitmap g_builderDestination, g_builderSource, g_builderLast;

// Copies the module's definition into the shared buffer and returns the buffer's address, not the
// module's own. The links are cleared first; Load sets the module field again on its own copy. A
// null definition does not count as an added filter.
FilterDefinition* HostAddFilter(FilterModule*, FilterDefinition* definition, int) {
    if (definition == nullptr) return &g_definitionBuffer;
    definition->next = nullptr;
    definition->prev = nullptr;
    definition->module = nullptr;
    // A module holds one filter: only the first it adds is used.
    if (!g_filterAdded) std::memcpy(&g_definitionBuffer, definition, sizeof g_definitionBuffer);
    g_filterAdded = true;
    return &g_definitionBuffer;
}
void HostRemoveFilter(FilterDefinition*) { g_filterRemoved = true; }
bool HostIsFPUEnabled() { return true; }
bool HostIsMMXEnabled() { return HasMMX(); }
// Does nothing, like the two Except callbacks below, but the entry has to exist: filters call
// through the table, and a null pointer there would crash them.
void HostInitVTables(void*) {}
void HostExceptOutOfMemory() {}
void HostExcept(const char*, ...) {}
long HostGetCPUFlags() { return 0; }
long HostGetHostVersionInfo(char*, int) { return 0; }

void FillHostFunctions() {
    g_functions.addFilter = HostAddFilter;
    g_functions.removeFilter = HostRemoveFilter;
    g_functions.isFPUEnabled = HostIsFPUEnabled;
    g_functions.isMMXEnabled = HostIsMMXEnabled;
    g_functions.InitVTables = HostInitVTables;
    g_functions.ExceptOutOfMemory = HostExceptOutOfMemory;
    g_functions.Except = HostExcept;
    g_functions.getCPUFlags = HostGetCPUFlags;
    g_functions.getHostVersionInfo = HostGetHostVersionInfo;
}

// A header of w × h, 32 bits, image size w × h × 4.
BitmapInfoHeader Header32(int32_t width, int32_t height) {
    BitmapInfoHeader h{};
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 32;
    // Multiplied in 64 bits so that a large picture does not overflow a signed int on the way. 720
    // x 576 gives 1658880 bytes.
    h.biSizeImage = static_cast<uint32_t>(static_cast<int64_t>(width) * height * 4);
    return h;
}

// A bitmap header marks a top-down picture with a negative height; the code below needs only the
// number of rows.
int32_t AbsHeight(int32_t height) { return height < 0 ? -height : height; }

// Not owned: whoever sets it must clear it before the object goes away. It is atomic because the
// preview callbacks may read it while it is being changed.
std::atomic<IVideoPluginPreviewActions*> g_previewActions{nullptr};

// The work buffers of calculate, shared by every filter like the bitmaps
// above (calls into filters never overlap) and kept between frames, so a
// chain of filters works in one buffer that stays in the cache. A filter
// that needs the previous frame takes the source buffer over by exchange.
VideoPluginPixels& SharedSourcePixels() {
    // Deliberately not deleted, so the buffer stays valid for plug-ins that are destroyed while
    // the program's statics go down.
    static VideoPluginPixels* pixels = new VideoPluginPixels();
    return *pixels;
}
VideoPluginPixels& SharedDestinationPixels() {
    static VideoPluginPixels* pixels = new VideoPluginPixels();
    return *pixels;
}

// What the source work buffer holds after an in-place filter wrote its
// picture back during a chain run: the frame's picture, as converted for a
// filter (the frame's bits, rows and columns, and the buffer's geometry).
// Guarded like the work buffers by the registry's lock.
struct ChainPicture {
    // Null means that no picture is recorded; SamePicture tests this first.
    const uint8_t* buffer = nullptr;
    const uint8_t* bits = nullptr;
    int64_t frameStride = 0;
    int32_t columns = 0, rows = 0;
    ptrdiff_t pitch = 0;
};
// Above zero while a chain run is open. Outside a run calculate neither uses nor records a
// picture, because nothing then vouches for the frame being unchanged.
int g_chainRuns = 0;
ChainPicture g_chainPicture;

// Each field has to agree, and an empty record matches nothing, not even another empty one.
bool SamePicture(const ChainPicture& a, const ChainPicture& b) {
    return a.buffer != nullptr && a.buffer == b.buffer && a.bits == b.bits && a.frameStride == b.frameStride &&
           a.columns == b.columns && a.rows == b.rows && a.pitch == b.pitch;
}

}  // namespace

// Starts without a recorded picture, so the first filter of the run converts the frame itself.
void BeginVdChainRun() {
    ++g_chainRuns;
    g_chainPicture = ChainPicture();
}

// Drops the picture, since the frame may change once the run is over. The count stops at zero, so
// an extra call does no harm.
void EndVdChainRun() {
    if (g_chainRuns > 0) --g_chainRuns;
    g_chainPicture = ChainPicture();
}

// Needed whenever something other than calculate changes the frame's pixels during a chain run.
// Otherwise the next filter would skip the conversion and work on the picture from before the
// change.
void ForgetVdChainPicture() { g_chainPicture = ChainPicture(); }

// Fills the table on the first call; std::call_once makes later and simultaneous callers wait
// until it is complete.
const FilterFunctions& VideoPluginHostFunctions() {
    std::call_once(g_functionsOnce, FillHostFunctions);
    return g_functions;
}

void SetVideoPluginPreviewActions(IVideoPluginPreviewActions* actions) { g_previewActions.store(actions); }

// ---- the preview ----

void VD_FilterPreview::SetButtonCallback(void*, void*) { TraceLine("SetButtonCallback\n"); }
void VD_FilterPreview::SetSampleCallback(void*, void*) { TraceLine("SetSampleCallback\n"); }
bool VD_FilterPreview::isPreviewEnabled() {
    TraceLine("isPreviewEnabled\n");
    return true;
}
void VD_FilterPreview::Toggle(void*) {
    TraceLine("Toggle\n");
    // Read once into a local, so the null test and the call use the same pointer even if it is
    // replaced in between.
    IVideoPluginPreviewActions* actions = g_previewActions.load();
    if (actions == nullptr || !actions->TogglePlayback()) VideoPluginLog(" ## preview playback not available");
}
void VD_FilterPreview::Display(void*, bool) { TraceLine("VD_FilterPreview::Display\n"); }
void VD_FilterPreview::RedoFrame() {
    IVideoPluginPreviewActions* actions = g_previewActions.load();
    if (actions == nullptr || !actions->RedrawCurrentFrame()) VideoPluginLog(" ## preview redraw not available");
}
void VD_FilterPreview::RedoSystem() { RedoFrame(); }
void VD_FilterPreview::UndoSystem() {
    TraceLine("UndoSystem\n");
    // With everything null, VideoResolutionChanged takes the block that ran last and the previous
    // bitmap's size as both old and new format. The filter is ended and asked for its parameters
    // again without a change of size.
    plugin_->VideoResolutionChanged(nullptr, nullptr, nullptr, nullptr, nullptr);
}
void VD_FilterPreview::InitButton(void*) { TraceLine("InitButton\n"); }
void VD_FilterPreview::Close() { TraceLine("Close\n"); }
bool VD_FilterPreview::SampleCurrentFrame() {
    TraceLine("SampleCurrentFrame\n");
    return true;
}
long VD_FilterPreview::SampleFrames() {
    TraceLine("SampleFrame\n");
    return 0;
}

// ---- the plug-in ----

struct VD_Plugin::BuiltActivation {
    // Activation for calls outside calculate, together with the pixels behind it. Only one may
    // exist at a time, because its bitmaps are the shared builder ones.
    FilterActivation fa{};
    VideoPluginPixels pixels;
    // The shared bitmaps outlive this object, so their pointers into the released pixels have to
    // be cleared.
    ~BuiltActivation() {
        pixels.Release();
        g_builderDestination.data = nullptr;
        g_builderSource.data = nullptr;
        g_builderLast.data = nullptr;
    }
};

// Makes sure the host table is filled before any module is loaded.
VD_Plugin::VD_Plugin() { VideoPluginHostFunctions(); }

VD_Plugin::~VD_Plugin() {
    // Deleting the object does not call into the filter; a module still
    // loaded is released with the handle.
    previousPixels_.Release();
    // Unload and the failure path of Load set the pointer to null after freeing, so the block is
    // not freed twice.
    FreeVideoPluginBlock(defaultInstance_, definition_.inst_data_size);
}

// Describes a picture of the previous bitmap's size, or 16 x 16 at 32 bits while there is none.
// All three bitmaps share one buffer: 720 x 576 at 32 bits needs 4 x 720 x 576 = 1658880 bytes.
void VD_Plugin::BuildActivation(BuiltActivation* built, void* instance) {
    int32_t width = 16, height = 16, depth = 32;
    if (previous_.data != nullptr) {
        width = previous_.w;
        height = previous_.h;
        depth = previous_.depth;
    }
    const BitmapInfoHeader header = Header32(width, height);
    // Without the buffer the filter finds no pixels, which is all a failure here means.
    void* pixels = nullptr;
    if (built->pixels.Reserve(static_cast<int64_t>(depth / 8) * width * height)) pixels = built->pixels.data;
    g_builderDestination.InitFromHeader(pixels, &header);
    g_builderSource.InitFromHeader(pixels, &header);
    g_builderLast.InitFromHeader(pixels, &header);
    // The activation points into this object and at the caller's block, so it is valid only for
    // the call it is built for.
    built->fa.filter = &definition_;
    built->fa.filter_data = instance;
    built->fa.dst = &g_builderDestination;
    built->fa.src = &g_builderSource;
    built->fa.last = &g_builderLast;
    built->fa.pfsi = &state_;
    built->fa.ifp = &preview_;
}

// Replaces the bitmap that holds the previous frame. Its data stays null if the memory cannot be
// had, and that null is what calculate and BuildActivation test. The new pixels are zero and do
// not count as a previous frame until KeepPreviousFrame says so.
bool VD_Plugin::EnsurePreviousBitmap(int32_t width, int32_t height) {
    previousPixels_.Release();
    previous_.Init(nullptr, width, height, 32);
    if (!previousPixels_.Reserve(previous_.size)) return false;
    previous_.data = reinterpret_cast<uint32_t*>(previousPixels_.data);
    return true;
}

// Opens the module, checks its version, takes over its filter and runs initProc on the default
// block. Missing values become 16 x 16 and 25 frames per second. Once the entry points are found,
// each failure goes through fail, which undoes the steps so far.
bool VD_Plugin::Load(int32_t width, int32_t height, int32_t framesPerSecond) {
    if (width < 1) width = 16;
    if (height < 1) height = 16;
    if (framesPerSecond < 1) framesPerSecond = 25;
    if (previous_.data == nullptr && !EnsurePreviousBitmap(width, height)) {
        SetActive(0);
        ShowVideoPluginError(name, kVpeMemory);
    }

    // Modules are code: only files inside the plug-in folders are loaded.
    if (!IsInVideoPluginFolder(path) || !module_.LoadFile(path)) {
        VideoPluginLog(" ## ! Error LoadLibrary %s", path.c_str());
        ShowVideoPluginError(name, kVpeNotFound);
        return false;
    }
    moduleInit_ = module_.Function<FilterModuleInitProc>(kFilterModuleInitName);
    moduleDeinit_ = module_.Function<FilterModuleDeinitProc>(kFilterModuleDeinitName);
    // Both entry points are required: a module that could be initialised but not shut down is
    // refused before any of its functions is called.
    if (moduleInit_ == nullptr || moduleDeinit_ == nullptr) {
        VideoPluginLog(moduleInit_ == nullptr ? " ## ! Error getting init fct pointer (%s)"
                                              : " ## ! Error getting deinit fct pointer (%s)",
                       name.c_str());
        module_.Unload();
        moduleInit_ = nullptr;
        moduleDeinit_ = nullptr;
        return false;
    }
    // Undoes a partial load. The default block must be freed before the definition is reset,
    // because the definition holds the block's size. The definition also holds pointers into the
    // module, so it may not survive the unload.
    auto fail = [this] {
        module_.Unload();
        moduleInit_ = nullptr;
        moduleDeinit_ = nullptr;
        FreeVideoPluginBlock(defaultInstance_, definition_.inst_data_size);
        defaultInstance_ = nullptr;
        definition_ = FilterDefinition{};
        return false;
    };

    moduleRecord_ = FilterModule{};
    moduleRecord_.hInstModule = &module_;
    int version = 0, compatible = 0;
    // Cleared first, or a filter left over from another module could be taken for this one's.
    g_filterAdded = false;
    moduleInit_(&moduleRecord_, &VideoPluginHostFunctions(), &version, &compatible);
    // The module may not be newer than the host's definition version, and the oldest version it
    // works with may not lie below the host's limit.
    if (version > kFilterDefinitionVersion || compatible < kFilterCompatibleVersion) {
        g_filterAdded = false;
        ShowVideoPluginError(name, kVpeVersion);
        return fail();
    }
    // A module that initialises without adding a filter has nothing to run and is dropped without
    // a message box.
    if (!g_filterAdded) return fail();
    g_filterAdded = false;
    // Copied because the next module to load overwrites the shared buffer.
    definition_ = g_definitionBuffer;
    definition_.module = &moduleRecord_;

    state_ = FilterStateInfo{};
    // Whole microseconds: 25 frames per second give 40000, 30 give 33333 with the remainder
    // dropped.
    state_.lMicrosecsPerFrame = 1000000 / framesPerSecond;
    state_.lMicrosecsPerSrcFrame = state_.lMicrosecsPerFrame;

    if (definition_.inst_data_size > 0) {
        // The pattern for the entries' blocks: initProc below fills it in, and
        // CreateNewDataInstance copies it.
        defaultInstance_ = AllocateVideoPluginBlock(definition_.inst_data_size);
        if (defaultInstance_ == nullptr) {
            ShowVideoPluginError(name, kVpeMemory);
            return fail();
        }
    } else {
        // Turns a negative size into 0, so that the later tests see a filter without instance
        // data.
        definition_.inst_data_size = 0;
    }

    if (definition_.initProc != nullptr) {
        BuiltActivation built;
        BuildActivation(&built, defaultInstance_);
        // Zero means success; any other value undoes the whole load.
        if (definition_.initProc(&built.fa, &VideoPluginHostFunctions()) != 0) {
            VideoPluginLog(" ## ! InitProc returned an error (%s)", name.c_str());
            ShowVideoPluginError(name, kVpeProcessing);
            return fail();
        }
    }
    // The texts lie in the module's memory and vanish when it is unloaded, so they are copied into
    // strings.
    filterName_ = definition_.name != nullptr ? definition_.name : "";
    filterDescription_ = definition_.desc != nullptr ? definition_.desc : "";
    filterMaker_ = definition_.maker != nullptr ? definition_.maker : "";
    return true;
}

// Takes the filter down from the inside out: the entry's block, the default instance, the module's
// own shutdown and then the library. An inactive plug-in gets none of these calls; only the
// entry's block is freed.
bool VD_Plugin::Unload(void** instanceData) {
    if (!IsActive()) {
        // The module stays loaded (its code is not trusted any more), but the
        // entry's block is not lost.
        if (instanceData != nullptr && *instanceData != nullptr) {
            // Forgets the block before it is freed, so that later calls do not fall back on it.
            if (*instanceData == currentInstance_) currentInstance_ = nullptr;
            FreeVideoPluginBlock(*instanceData, definition_.inst_data_size);
            *instanceData = nullptr;
        }
        return true;
    }
    // Comes first because it may call the filter's endProc, which needs the module loaded.
    DestroyDataInstance(instanceData);
    previousPixels_.Release();
    // With the previous bitmap gone, BuildActivation describes a 16 x 16 picture to deinitProc.
    previous_ = VFBitmap();
    previousValid_ = false;
    if (definition_.deinitProc != nullptr) {
        BuiltActivation built;
        BuildActivation(&built, defaultInstance_);
        definition_.deinitProc(&built.fa, &VideoPluginHostFunctions());
    }
    if (moduleDeinit_ != nullptr) moduleDeinit_(&moduleRecord_, &VideoPluginHostFunctions());
    module_.Unload();
    // Freed only now because deinitProc is given this block.
    FreeVideoPluginBlock(defaultInstance_, definition_.inst_data_size);
    defaultInstance_ = nullptr;
    currentInstance_ = nullptr;
    moduleInit_ = nullptr;
    moduleDeinit_ = nullptr;
    started_ = false;
    return true;
}

// If the load succeeds but the block cannot be made, this returns false with the module still
// loaded; freeEverything then takes it down.
bool VD_Plugin::LoadPlugin(void** instanceData, int32_t* size, void*, int32_t framesPerSecond, int32_t width,
                           int32_t height, void*, void* vfxInstance) {
    VideoPluginLog(" ## Loading Plugin %s", name.c_str());
    if (!Load(width, height, framesPerSecond)) return false;
    return CreateNewDataInstance(instanceData, size, vfxInstance);
}

bool VD_Plugin::freeEverything(void** instanceData) {
    VideoPluginLog(" ## freeEverything called (%s)", name.c_str());
    // A module that never loaded, or is already unloaded, has nothing to free, so calling this
    // again is allowed.
    if (!module_.IsLoaded()) return true;
    return Unload(instanceData);
}

// Makes a block for an entry or checks the one it brings. A filter without instance data needs
// none, so the call succeeds and leaves both arguments alone.
bool VD_Plugin::CreateNewDataInstance(void** instanceData, int32_t* size, void*) {
    const intptr_t wanted = definition_.inst_data_size;
    if (wanted <= 0) return true;
    if (instanceData == nullptr || size == nullptr) return false;
    if (*size == 0 || *instanceData == nullptr) {
        void* block = AllocateVideoPluginBlock(wanted);
        if (block == nullptr) {
            ShowVideoPluginError(name, kVpeMemory);
            return false;
        }
        // Each entry starts from the state initProc left in the default block. Only the filter's
        // own size is copied; the extra half of the allocation stays zero.
        if (defaultInstance_ != nullptr) std::memcpy(block, defaultInstance_, static_cast<size_t>(wanted));
        *instanceData = block;
        *size = static_cast<int32_t>(wanted);
        return true;
    }
    // A block of another size was made for a different definition. If the filter wants 80 bytes
    // and the entry brings 64, the block is freed as 64, pointer and size are cleared, and the
    // call fails.
    if (*size != wanted) {
        VideoPluginLog(" ## ! CreateNewDataInstance Error: private_data_size (%d) != "
                       "m_FilterDefinition.inst_data_size (%d) [%s]",
                       *size, static_cast<int>(wanted), name.c_str());
        // The refused block goes with the size it was made for, not the filter's.
        FreeVideoPluginBlock(*instanceData, *size);
        *instanceData = nullptr;
        *size = 0;
        return false;
    }
    return true;
}

// Ends the filter if this block ran last, then frees it. The result tells only whether endProc
// succeeded; the block is gone either way.
bool VD_Plugin::DestroyDataInstance(void** instanceData) {
    if (instanceData == nullptr) return false;
    void* block = *instanceData;
    bool ok = true;
    // Null equals null here, so a filter without instance data, whose block is null, gets its
    // endProc as well.
    if (block == currentInstance_) {
        if (IsActive() && definition_.endProc != nullptr && started_) {
            BuiltActivation built;
            BuildActivation(&built, block);
            if (definition_.endProc(&built.fa, &VideoPluginHostFunctions()) != 0) {
                ShowVideoPluginError(name, kVpeProcessing);
                ok = false;
            }
        }
        started_ = false;
        currentInstance_ = nullptr;
    }
    // The block goes in any case: keeping it would only lose it.
    FreeVideoPluginBlock(block, definition_.inst_data_size);
    *instanceData = nullptr;
    return ok;
}

// Loads the file just long enough to read its texts, which Load has copied, and unloads it again
// without an entry's block. The full path serves as the name, so messages show which file they
// concern.
bool VD_Plugin::ProbeFile(const std::string& file, std::string* displayName, std::string* description, int32_t width,
                          int32_t height, void*) {
    name = file;
    path = file;
    if (!Load(width, height, 25)) return false;
    if (displayName != nullptr) *displayName = filterName_;
    if (description != nullptr) *description = filterDescription_;
    Unload(nullptr);
    return true;
}

// Runs one filter procedure under the fault guard. Returns true if it came back, with its return
// value in result. After a fault, result is untouched, the plug-in is switched off and the user is
// told. The procedure comes as a plain function pointer with a context, because the guard takes no
// capturing lambda.
bool VD_Plugin::RunFilterProcedure(const char* procedureName, int* result, int (*call)(void*), void* context) {
    struct Call {
        int (*call)(void*);
        void* context;
        int result;
    } c{call, context, 0};
    plat::FaultInfo fault;
    if (plat::CallGuarded([](void* p) { auto* c = static_cast<Call*>(p); c->result = c->call(c->context); }, &c,
                          &fault)) {
        *result = c.result;
        return true;
    }
    // A fault in the settings dialog skips only this debug line; it is still traced and shown to
    // the user.
    if (std::strcmp(procedureName, "configProc") != 0) {
        VideoPluginDebug(std::string(procedureName) + " excepted\n");
    }
    TraceLevel(5, "Exception in VideoPlugin %s running %s (Code: %s\n, Address 0x%p\n)", name.c_str(),
               procedureName, fault.name, fault.address);
    SetActive(0);
    ShowVideoPluginError(name, kVpeException);
    return false;
}

// Runs the filter on one frame, in place. An inactive plug-in, a skipped run and an error code
// from the filter all return true with the frame unchanged, so the chain goes on; false stands for
// a missing input, lack of memory or a fault.
bool VD_Plugin::calculate(IQZVideoFrame* frame, IQZVideoFrame*, void** instanceData, int32_t frameNumber, void*) {
    if (frame == nullptr) return false;
    if (!IsActive()) return true;
    // Set when the settings dialog is cancelled; it leaves out one run only.
    if (skipNextRun_) {
        skipNextRun_ = false;
        return true;
    }
    if (instanceData == nullptr || previous_.data == nullptr) {
        VideoPluginLog(" ## ! Error: calculate called without plugindata or no previous input frame allocated (%s)",
                       name.c_str());
        return false;
    }
    // Remembered so that DestroyDataInstance knows whose endProc is due, and
    // VideoResolutionChanged has a block when it is given none.
    currentInstance_ = *instanceData;
    // A filter that works in place writes into the source buffer, so the output must have the
    // source's geometry.
    if (!swapBuffers_) {
        dstWidth_ = srcWidth_;
        dstHeight_ = srcHeight_;
        dstPitch_ = srcPitch_;
    }
    BitmapInfoHeader* header = frame->GetBitmapInfoHeader();
    uint8_t* bits = frame->GetBits();
    if (header == nullptr || bits == nullptr || header->biBitCount != 24) return false;
    // The sizes come from VideoResolutionChanged, so it has to succeed before the first run.
    if (srcWidth_ <= 0 || srcHeight_ <= 0 || dstWidth_ <= 0 || dstHeight_ <= 0) return false;

    const int32_t frameWidth = header->biWidth;
    const int32_t frameHeight = AbsHeight(header->biHeight);
    // Rows of a 24-bit bitmap are padded to a multiple of four bytes: 718 pixels take 2154 bytes
    // and a stride of 2156.
    const int64_t frameStride = ((static_cast<int64_t>(frameWidth) * 3) + 3) & ~int64_t{3};

    VideoPluginPixels& sourcePixels = SharedSourcePixels();
    if (!sourcePixels.Reserve(static_cast<int64_t>(srcPitch_) * srcHeight_)) {
        ShowVideoPluginError(name, kVpeMemory);
        return false;
    }
    uint8_t* source = sourcePixels.data;
    // The frame may be larger or smaller than the format agreed with the filter, so only the part
    // that fits both is converted.
    const int32_t inColumns = static_cast<int32_t>(std::min<int64_t>(frameWidth, srcPitch_ / 4));
    const int32_t inRows = std::min(frameHeight, srcHeight_);
    // True when the converted frame covers every byte of the buffer: no padding at the row ends
    // and no spare rows. Only then is the fill below unnecessary, and only then can the buffer be
    // passed on.
    const bool wholeBuffer = static_cast<ptrdiff_t>(inColumns) * 4 == srcPitch_ && inRows == srcHeight_;
    const ChainPicture wanted{source, bits, frameStride, inColumns, inRows, srcPitch_};
    // The previous filter of this chain run left exactly this picture here.
    const bool handedOn = g_chainRuns > 0 && wholeBuffer && SamePicture(g_chainPicture, wanted);
    // Cleared at once because the filter is about to change the buffer; an early return then
    // leaves no outdated record behind.
    g_chainPicture = ChainPicture();
    if (!handedOn) {
        // Fills what the frame will not cover, so the filter does not see remains of an earlier
        // picture there.
        if (!wholeBuffer) std::memset(source, 0xFF, static_cast<size_t>(static_cast<int64_t>(srcPitch_) * srcHeight_));
        // Three bytes of each 24-bit pixel and 0xFF: never a byte past the frame.
        if (inColumns > 0 && inRows > 0) {
            libyuv::RGB24ToARGB(bits, static_cast<int>(frameStride), source, static_cast<int>(srcPitch_), inColumns,
                                inRows);
        }
    }
    uint8_t* destination = source;
    if (swapBuffers_) {
        const int64_t bytes = static_cast<int64_t>(dstPitch_) * dstHeight_;
        VideoPluginPixels& destinationPixels = SharedDestinationPixels();
        if (!destinationPixels.Reserve(bytes)) {
            ShowVideoPluginError(name, kVpeMemory);
            return false;
        }
        destination = destinationPixels.data;
        // The buffer is reused between frames, so pixels the filter leaves out would otherwise
        // show an older picture.
        std::memset(destination, 0, static_cast<size_t>(bytes));
    }

    VFBitmap src, dst, last;
    src.Init(source, srcWidth_, srcHeight_, 32);
    // The filter may have asked for wider rows than the picture needs. modulo is the gap from the
    // end of one row to the start of the next: 720 pixels with a pitch of 2944 leave 2944 - 2880 =
    // 64 bytes.
    src.pitch = srcPitch_;
    src.size = srcPitch_ * srcHeight_;
    src.modulo = srcPitch_ - static_cast<ptrdiff_t>(srcWidth_) * 4;
    // Without a valid previous frame, as on the first run after a format change, the filter gets
    // the current picture as the last one.
    last = src;
    dst.Init(destination, dstWidth_, dstHeight_, 32);
    dst.pitch = dstPitch_;
    dst.size = dstPitch_ * dstHeight_;
    dst.modulo = dstPitch_ - static_cast<ptrdiff_t>(dstWidth_) * 4;
    if (previousValid_ && needsLast_) last.Init(previous_.data, previous_.w, previous_.h, previous_.depth);

    state_.lCurrentFrame = frameNumber;
    state_.lCurrentSourceFrame = frameNumber;
    // Microseconds per frame times the frame number, in milliseconds: frame 10 at 40000 gives 400.
    state_.lSourceFrameMS = static_cast<int32_t>(state_.lMicrosecsPerFrame * 0.001 * frameNumber);
    state_.lDestFrameMS = state_.lSourceFrameMS;

    FilterActivation fa{};
    fa.filter = &definition_;
    fa.filter_data = currentInstance_;
    fa.dst = &dst;
    fa.src = &src;
    fa.last = &last;
    fa.pfsi = &state_;
    fa.ifp = &preview_;
    // The lambdas below may not capture anything, so the activation and the definition travel in
    // this struct.
    struct Context {
        FilterActivation* fa;
        FilterDefinition* definition;
    } context{&fa, &definition_};

    // startProc runs once per start. DestroyDataInstance and VideoResolutionChanged clear
    // started_, after which the next run starts the filter again.
    if (definition_.startProc != nullptr && !started_) {
        VideoPluginDebug("trying startProc\n");
        started_ = true;
        int result = 0;
        if (!RunFilterProcedure("startProc", &result,
                                [](void* p) {
                                    auto* c = static_cast<Context*>(p);
                                    return c->definition->startProc(c->fa, &VideoPluginHostFunctions());
                                },
                                &context)) {
            return false;
        }
        if (result != 0) {
            VideoPluginLog(" ## ! StartProc returned an Error (%s)", name.c_str());
            return true;
        }
    }
    if (definition_.runProc != nullptr) {
        int result = 0;
        if (!RunFilterProcedure("runProc", &result,
                                [](void* p) {
                                    auto* c = static_cast<Context*>(p);
                                    return c->definition->runProc(c->fa, &VideoPluginHostFunctions());
                                },
                                &context)) {
            return false;
        }
        // The filter worked on the buffers only, so leaving here keeps the frame as it was. No
        // picture is recorded, and the next filter converts the frame anew.
        if (result != 0) {
            VideoPluginLog(" ## ! RunProc returned an Error (%s)", name.c_str());
            return true;
        }
    }

    // Writes back only what fits the frame, the output picture and its pitch; the rest of the
    // frame keeps its pixels.
    const int32_t outColumns =
        static_cast<int32_t>(std::min<int64_t>(std::min(frameWidth, dstWidth_), dstPitch_ / 4));
    const int32_t outRows = std::min(frameHeight, dstHeight_);
    if (outColumns > 0 && outRows > 0) {
        libyuv::ARGBToRGB24(destination, static_cast<int>(dstPitch_), bits, static_cast<int>(frameStride),
                            outColumns, outRows);
    }
    // An in-place filter that covered the whole buffer leaves there the picture it has just
    // written to the frame, so the next filter can skip the conversion. If KeepPreviousFrame then
    // takes the buffer over, its address no longer matches and the next filter converts after all.
    if (g_chainRuns > 0 && !swapBuffers_ && wholeBuffer) g_chainPicture = wanted;
    return KeepPreviousFrame(srcWidth_, srcHeight_, srcPitch_);
}

bool VD_Plugin::KeepPreviousFrame(int32_t width, int32_t height, ptrdiff_t pitch) {
    // Only a filter that needs the previous frame ever sees its pixels; for
    // the others the frame is only marked as there.
    if (needsLast_) {
        // The source buffer (the filter's output when it works in place)
        // becomes the previous frame by exchange; the old one is the next
        // work buffer.
        std::swap(previousPixels_, SharedSourcePixels());
        // The exchange moved the pixels, so the bitmap has to be pointed at them again, with the
        // pitch the filter worked with.
        previous_.Init(previousPixels_.data, width, height, 32);
        previous_.pitch = pitch;
        previous_.size = pitch * height;
        previous_.modulo = pitch - static_cast<ptrdiff_t>(width) * 4;
    }
    // From now on calculate may pass previous_ as the last frame, until the next format change
    // clears the flag.
    previousValid_ = true;
    return true;
}

// Ends the filter under the old format and asks it for its parameters under the new one. The
// bitmaps carry sizes but no pixels, and the answers set the geometry that calculate uses. A null
// header stands for the size of the previous bitmap.
bool VD_Plugin::VideoResolutionChanged(const BitmapInfoHeader* oldHeader, const BitmapInfoHeader* newHeader,
                                       const uint8_t*, void** instanceData, void*) {
    if (!IsActive()) return true;
    // The kept frame belongs to the old format and must not be passed as the last one.
    previousValid_ = false;
    // Takes the entry's own block if there is one, otherwise the block that ran last.
    void* instance = instanceData != nullptr && *instanceData != nullptr ? *instanceData : currentInstance_;
    // A filter without instance data has no block to be given.
    if (instance == nullptr && definition_.inst_data_size > 0) return false;

    BitmapInfoHeader fallback{};
    {
        const int32_t w = previous_.data != nullptr && previous_.w >= 1 ? previous_.w : 16;
        const int32_t h = previous_.data != nullptr && previous_.h >= 1 ? previous_.h : 16;
        fallback = Header32(w, h);
        // The fallback describes a size only, without image bytes.
        fallback.biSizeImage = 0;
    }
    const BitmapInfoHeader oldH = oldHeader != nullptr ? *oldHeader : fallback;
    const BitmapInfoHeader newH = newHeader != nullptr ? *newHeader : fallback;
    const int32_t newWidth = newH.biWidth, newHeight = AbsHeight(newH.biHeight);
    const int32_t oldWidth = oldH.biWidth, oldHeight = AbsHeight(oldH.biHeight);
    VideoPluginLog(" ## VideoResolutionChanged %d x %d (%s)", newWidth, newHeight, name.c_str());

    const FilterFunctions* ff = &VideoPluginHostFunctions();
    {
        const BitmapInfoHeader h = Header32(oldWidth, oldHeight);
        VFBitmap src, dst, last;
        src.InitFromHeader(nullptr, &h);
        dst.InitFromHeader(nullptr, &h);
        last.InitFromHeader(nullptr, &h);
        FilterActivation fa{&definition_, instance, &dst, &src, nullptr, &last, 0, 0, 0, 0, &state_, &preview_};
        const bool wasStarted = started_;
        // Cleared before endProc is called, so a failing endProc is not called a second time and
        // the next run starts the filter anew.
        started_ = false;
        if (definition_.endProc != nullptr && wasStarted && definition_.endProc(&fa, ff) != 0) {
            VideoPluginLog(" ## ! EndProc returned an Error (%s)", name.c_str());
            ShowVideoPluginError(name, kVpeProcessing);
            return false;
        }
    }
    if (definition_.paramProc != nullptr) {
        const BitmapInfoHeader h = Header32(newWidth, newHeight);
        VFBitmap src, dst, last;
        src.InitFromHeader(nullptr, &h);
        dst.InitFromHeader(nullptr, &h);
        last.InitFromHeader(nullptr, &h);
        FilterActivation fa{&definition_, instance, &dst, &src, nullptr, &last, 0, 0, 0, 0, &state_, &preview_};
        // paramProc may change the bitmaps as well as return flags, so both are examined
        // afterwards.
        const long result = definition_.paramProc(&fa, ff);
        // The source is given by the frame, so a filter that changes its size is switched off.
        if (src.w != newWidth || src.h != newHeight) {
            SetActive(0);
            ShowVideoPluginError(name, kVpeLoad);
            return false;
        }
        // Filters that would resize the picture are not supported: the output has to match the new
        // frame size, or the plug-in is switched off.
        if (dst.w != newWidth || dst.h != newHeight) {
            SetActive(0);
            ShowVideoPluginError(name, kVpeResolution);
            return false;
        }
        srcWidth_ = src.w;
        srcHeight_ = src.h;
        // Accepts wider rows but not rows shorter than the picture: for 720 pixels a pitch of 2944
        // stays, while 2000 becomes 2880.
        srcPitch_ = std::max<ptrdiff_t>(src.pitch, static_cast<ptrdiff_t>(src.w) * 4);
        dstWidth_ = dst.w;
        dstHeight_ = dst.h;
        dstPitch_ = std::max<ptrdiff_t>(dst.pitch, static_cast<ptrdiff_t>(dst.w) * 4);
        // The filter answers for the new format: what it asked for before
        // does not hold any more.
        swapBuffers_ = (result & FILTERPARAM_SWAP_BUFFERS) != 0;
        needsLast_ = (result & FILTERPARAM_NEEDS_LAST) != 0;
    } else {
        // Without paramProc the filter has not said that it can work in place, so it gets a
        // separate output buffer and tightly packed rows.
        swapBuffers_ = true;
        needsLast_ = false;
        srcWidth_ = dstWidth_ = newWidth;
        srcHeight_ = dstHeight_ = newHeight;
        srcPitch_ = dstPitch_ = static_cast<ptrdiff_t>(newWidth) * 4;
    }
    // At the same size the previous bitmap still fits and is kept, though its contents no longer
    // count as a previous frame.
    if (newWidth == oldWidth && newHeight == oldHeight) return true;
    if (!EnsurePreviousBitmap(srcWidth_, srcHeight_)) {
        ShowVideoPluginError(name, kVpeMemory);
        return false;
    }
    return true;
}

// Shows the filter's own dialog and then negotiates the format again. Returns false if the block
// is missing, the filter faults or the user cancels.
bool VD_Plugin::ShowPropertiesDialog(void** instanceData, HWND owner, void*) {
    // A null block is accepted only for a filter that has no instance data.
    if (instanceData == nullptr || (*instanceData == nullptr && definition_.inst_data_size > 0)) {
        VideoPluginLog(" ## ! Error: called showPropertiesDiaolg without plugin_data (%s)", name.c_str());
        return false;
    }
    int result = 0;
    {
        // The inner scope releases these pixels and clears the shared bitmaps before the format is
        // negotiated again below.
        BuiltActivation built;
        BuildActivation(&built, *instanceData);
        // The program's main window is not reachable from here: without an
        // owner the filter's own dialog is not shown.
        if (definition_.configProc != nullptr && owner != nullptr) {
            struct Context {
                FilterActivation* fa;
                FilterConfigProc proc;
                void* window;
            } context{&built.fa, definition_.configProc, reinterpret_cast<void*>(owner)};
            if (!RunFilterProcedure("configProc", &result,
                                    [](void* p) {
                                        auto* c = static_cast<Context*>(p);
                                        return c->proc(c->fa, &VideoPluginHostFunctions(), c->window);
                                    },
                                    &context)) {
                return false;
            }
        }
    }
    // result stays 0 when no dialog was shown, so that case goes on like a confirmed one.
    if (result != 0) {
        VideoPluginLog(" ## User canceled Plugin Property Page (%s)", name.c_str());
        skipNextRun_ = true;
        return false;
    }
    // New settings can change what paramProc answers, so it is asked again at the unchanged size.
    // The block that ran last is preferred to the one passed in.
    void* current = currentInstance_ != nullptr ? currentInstance_ : *instanceData;
    VideoResolutionChanged(nullptr, nullptr, nullptr, &current, nullptr);
    return true;
}

// Asks the filter to describe its settings as text. It is given the picture size, 16 x 16 without
// a header, but no pixels.
std::string VD_Plugin::getCurrentPropertyStateDescription(void** instanceData, const BitmapInfoHeader* header) {
    if (instanceData == nullptr) {
        VideoPluginLog(" ## ! Error: called getCurrentPropertyStateDescription without privateData (%s)",
                       name.c_str());
        return "Plugin not instanciated";
    }
    if (definition_.stringProc == nullptr) return "";
    const BitmapInfoHeader h = header != nullptr ? Header32(header->biWidth, AbsHeight(header->biHeight))
                                                 : Header32(16, 16);
    VFBitmap src, dst, last;
    src.InitFromHeader(nullptr, &h);
    dst.InitFromHeader(nullptr, &h);
    last.InitFromHeader(nullptr, &h);
    FilterActivation fa{&definition_, *instanceData, &dst, &src, nullptr, &last, 0, 0, 0, 0, &state_, &preview_};
    char text[512] = {};
    definition_.stringProc(&fa, &VideoPluginHostFunctions(), text);
    // The buffer starts zeroed, so a filter that writes nothing gives an empty text. The length
    // search ends at 512 even if no terminator is found.
    return std::string(text, strnlen(text, sizeof text));
}
