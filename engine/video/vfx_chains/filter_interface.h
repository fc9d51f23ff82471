// The records of the VirtualDub filter module interface as the filter host
// and its modules share them. Both sides are built for this machine, so the
// pointer fields are pointer-sized and the definition is 22 such fields.
// Test filters include this header too; it must stay free of host code.
#pragma once

#include <cstddef>
#include <cstdint>

struct FilterDefinition;
struct FilterActivation;
struct FilterFunctions;
struct FilterStateInfo;
class IFilterPreview;

// The record a module gets at init: it links the module into the host.
struct FilterModule {
    FilterModule* next;
    FilterModule* prev;
    void* hInstModule;
    void* initProc;
    void* deinitProc;
};

class VBitmap;
class VFBitmap;

using FilterInitProc = int (*)(FilterActivation* fa, const FilterFunctions* ff);
using FilterDeinitProc = void (*)(FilterActivation* fa, const FilterFunctions* ff);
using FilterRunProc = int (*)(const FilterActivation* fa, const FilterFunctions* ff);
using FilterParamProc = long (*)(FilterActivation* fa, const FilterFunctions* ff);
using FilterConfigProc = int (*)(FilterActivation* fa, const FilterFunctions* ff, void* window);
using FilterStringProc = void (*)(const FilterActivation* fa, const FilterFunctions* ff, char* text);
using FilterStartProc = int (*)(FilterActivation* fa, const FilterFunctions* ff);
using FilterEndProc = int (*)(FilterActivation* fa, const FilterFunctions* ff);

// Parameter procedure result bits.
inline constexpr long FILTERPARAM_SWAP_BUFFERS = 1;
inline constexpr long FILTERPARAM_NEEDS_LAST = 2;

// The filter's description; the host copies exactly these 22 fields.
struct FilterDefinition {
    FilterDefinition* next;
    FilterDefinition* prev;
    FilterModule* module;
    const char* name;
    const char* desc;
    const char* maker;
    void* private_data;
    intptr_t inst_data_size;
    FilterInitProc initProc;
    FilterDeinitProc deinitProc;
    FilterRunProc runProc;
    FilterParamProc paramProc;
    FilterConfigProc configProc;
    FilterStringProc stringProc;
    FilterStartProc startProc;
    FilterEndProc endProc;
    void* further[6];   // copied, never used by the host
};
static_assert(sizeof(FilterDefinition) == 22 * sizeof(void*));

// Frame counters and times the host hands to the filter.
struct FilterStateInfo {
    int32_t lCurrentFrame;
    int32_t lMicrosecsPerFrame;
    int32_t lCurrentSourceFrame;
    int32_t lMicrosecsPerSrcFrame;
    int32_t lSourceFrameMS;
    int32_t lDestFrameMS;
};
static_assert(sizeof(FilterStateInfo) == 24);


// A bitmap the filter reads or writes: 32-bit pixels, rows `pitch` bytes apart.
class VBitmap {
public:
    uint32_t* data = nullptr;
    uint32_t* palette = nullptr;
    int32_t depth = 0;
    int32_t w = 0;
    int32_t h = 0;
    ptrdiff_t pitch = 0;
    ptrdiff_t modulo = 0;
    ptrdiff_t size = 0;
    ptrdiff_t offset = 0;
    uint32_t flags = 0;
    void* hdc = nullptr;

    virtual ~VBitmap() = default;
};

// The host's bitmap class. The operations live in the host; a filter only
// calls them through the object it was given.
class VFBitmap : public VBitmap {
public:
    // 0: from pixels and a 40-byte bitmap header.
    virtual VFBitmap& InitFromHeader(void* pixels, const void* header);
    // 1: from pixels, width, height and depth (pitch, modulo and size only for 24 and 32).
    virtual VFBitmap& Init(void* pixels, int32_t width, int32_t height, int32_t depth);
    // 2: a 40-byte bitmap header of this bitmap.
    virtual void MakeHeader(void* header) const;
    // 3, 4: rows aligned to 4 or 8 bytes; the new size.
    virtual ptrdiff_t AlignTo4();
    virtual ptrdiff_t AlignTo8();
    // 5-15: the blit family; the host does not draw, it only logs.
    virtual bool CopyBits(int x, int y, const VBitmap* source, int sx, int sy, int dx, int dy) const;
    virtual bool CopyDithered(int x, int y, const VBitmap* source, int sx, int sy, int dx, int dy, bool toRgb) const;
    virtual bool Copy565(int x, int y, const VBitmap* source, int sx, int sy, int dx, int dy) const;
    virtual bool TranslateBits1(int x, int y, const VBitmap* source, const uint8_t* table) const;
    virtual bool TranslateBits3(int x, int y, const VBitmap* source, const uint8_t* table) const;
    virtual bool StretchNearest(double x, double y, double dx, double dy, const VBitmap* source) const;
    virtual bool StretchBilinear(double x, double y, double dx, double dy, const VBitmap* source) const;
    virtual bool FillRect(int x, int y, int dx, int dy, uint32_t colour) const;
    virtual void Histogram(int x, int y, int dx, int dy, long* table, int kind) const;
    virtual bool CopyFromYUY2(int x, int y, const VBitmap* source, int sx, int sy, int dx, int dy) const;
    virtual bool CopyFromI420(int x, int y, const VBitmap* source, int sx, int sy, int dx, int dy) const;
    // 16: nothing.
    virtual void Reserved() const;

    // Bytes per row for a width and depth, rows aligned to 4 bytes.
    static ptrdiff_t PitchFor(int32_t width, int32_t depth) {
        return static_cast<ptrdiff_t>((static_cast<int64_t>(width) * depth + 31) / 32) * 4;
    }
};

// The preview the filter may drive from its configuration.
class IFilterPreview {
public:
    virtual void SetButtonCallback(void* callback, void* context) = 0;
    virtual void SetSampleCallback(void* callback, void* context) = 0;
    virtual bool isPreviewEnabled() = 0;
    virtual void Toggle(void* window) = 0;
    virtual void Display(void* window, bool show) = 0;
    virtual void RedoFrame() = 0;
    virtual void RedoSystem() = 0;
    virtual void UndoSystem() = 0;
    virtual void InitButton(void* window) = 0;
    virtual void Close() = 0;
    virtual bool SampleCurrentFrame() = 0;
    virtual long SampleFrames() = 0;

protected:
    ~IFilterPreview() = default;
};

// What one call of a filter procedure sees.
struct FilterActivation {
    FilterDefinition* filter;
    void* filter_data;
    VFBitmap* dst;
    VFBitmap* src;
    VFBitmap* rsrvd_bmp;   // never set
    VFBitmap* last;
    int32_t x1, y1, x2, y2;   // clip rectangle, always 0
    FilterStateInfo* pfsi;
    IFilterPreview* ifp;
};

// The host's function table handed to a module at init (nine entries).
struct FilterFunctions {
    FilterDefinition* (*addFilter)(FilterModule* module, FilterDefinition* definition, int length);
    void (*removeFilter)(FilterDefinition* definition);
    bool (*isFPUEnabled)();
    bool (*isMMXEnabled)();
    void (*InitVTables)(void* tables);
    void (*ExceptOutOfMemory)();
    void (*Except)(const char* format, ...);
    long (*getCPUFlags)();
    long (*getHostVersionInfo)(char* buffer, int length);
};

// The module's two exports.
using FilterModuleInitProc = int (*)(FilterModule* module, const FilterFunctions* ff, int* version,
                                     int* compatibleVersion);
using FilterModuleDeinitProc = void (*)(FilterModule* module, const FilterFunctions* ff);
inline constexpr const char* kFilterModuleInitName = "VirtualdubFilterModuleInit2";
inline constexpr const char* kFilterModuleDeinitName = "VirtualdubFilterModuleDeinit";

// Versions the host accepts: definitions up to 8, compatible from 4.
inline constexpr int kFilterDefinitionVersion = 8;
inline constexpr int kFilterCompatibleVersion = 4;
