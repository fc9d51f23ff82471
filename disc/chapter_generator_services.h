#pragma once
// The chapter marker generator of disc authoring: its dialog, the run over
// a movie and the two program-wide blocks of default parameters it starts
// from. Until disc authoring is built and installs its own, the stand-in
// keeps the defaults in memory, opens no dialog (it answers E_FAIL, so the
// caller changes nothing) and generates nothing, with one log line at
// first use. User-interface thread only.

#include <array>
#include <cstdint>

#include "platform/base/hresult.h"
#include "platform/base/wintypes.h"

struct ProjektInfo;

// Sixteen values the generator owns; their meaning is the generator's.
using ChapterGeneratorParams = std::array<int32_t, 16>;

// The two default blocks: one shared by the kinds 1 and 2, one for kind 3.
inline constexpr int kChapterGeneratorKindAutomatic = 1;

class IChapterGeneratorServices {
public:
    virtual ~IChapterGeneratorServices() = default;
    virtual ChapterGeneratorParams GetDefaults(int kind);
    virtual void SetDefaults(int kind, const ChapterGeneratorParams& params);
    // The generator's dialog for the project on the parameters: S_OK when
    // confirmed, E_ABORT when cancelled, E_FAIL otherwise.
    virtual HRESULT RunDialog(ProjektInfo* pi, ChapterGeneratorParams& params);
    // Places the chapter markers of the project; true on success.
    virtual bool Generate(ProjektInfo* pi, const ChapterGeneratorParams& params);

protected:
    // The stand-in's defaults (all zero until set).
    std::array<ChapterGeneratorParams, 2> defaults_{};
};

// The installed services, else the stand-in.
IChapterGeneratorServices& ChapterGeneratorServices();
// Null restores the stand-in. The caller keeps ownership.
void SetChapterGeneratorServices(IChapterGeneratorServices* services);
