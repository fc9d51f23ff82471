#pragma once
// Mixing one object's frame (the source) into the frame built so far (the
// destination), and the small pixel operations of the transitions. Every
// operation works on bottom-up bitmaps (24-bit blue, green, red; 8-bit alpha
// planes of the same layout; rows padded to four bytes); regions are
// top-down rectangles. Levels run 0..256, 256 being full strength. All
// arithmetic is fixed-point; each byte is the one the plain formula gives,
// whichever variant runs (ForceKernelVariant of the pixel kernels picks one
// for tests) and however many band workers share the rows. No operation
// allocates or changes a frame's format, except the scratch buffers that
// the relief and the ripple mixes keep per thread.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/video/frames/video_frame.h"

struct PlayListEntry;

// What the engine knows of an object when it mixes it.
struct VideoMixEntry {
    PlayListEntry* object = nullptr;
    int32_t mixLevel = 256;
    int32_t mixType = 1;
    DibRect destRect{0, 0, 0, 0};  // where a 32-bit source lands
    uint32_t hwFlags = 0;          // bit 0: mix on the graphics card (not built: mixed here)
    uint32_t flags = 0;
};
// Entry flags: colour premultiplied by its alpha; colour already scaled by the level.
inline constexpr uint32_t kMixEntryPremultiplied = 0x200;
inline constexpr uint32_t kMixEntryLevelApplied = 0x2000;

inline constexpr HRESULT kCrossFadeNoOverlap = static_cast<HRESULT>(0x80041002);

// The dispatcher: 0 after a mix (also after an unknown mix type, traced), 1
// for an empty region, E_INVALIDARG for missing frames or bitmaps, formats
// other than 24-bit destination and 24/32-bit source, a key, additive,
// ripple or relief mix without its object, or a source of another size for
// the mixes that step both bitmaps alike (all but the alpha, matte and RGBA mixes); E_NOTIMPL for a transition
// plug-in record (no plug-in can be loaded here). `alpha`, when given,
// supplies the alpha through its colour bitmap; else the source's alpha plane.
HRESULT VideoMixPrimitive(IQZVideoFrame* destination, IQZVideoFrame* source, int32_t level, int32_t mixType,
                          const VideoMixEntry* entry, const void* pluginRecord, IQZVideoFrame* alpha);

// Source over destination through an 8-bit alpha (the source's size, or
// exactly the size of the source region clipped to the source).
// `premultiplied`: the source colour already carries its alpha; `saturate`
// limits its sums to 255 (else they keep their low 8 bits).
bool AlphaMix(const BitmapInfoHeader* dh, uint8_t* d, const DibRect& dr, const BitmapInfoHeader* sh,
              const uint8_t* s, const DibRect& sr, const BitmapInfoHeader* ah, const uint8_t* a, int32_t level,
              int32_t full, bool premultiplied, bool saturate);

// Two frames by volumes (0..255 each; a source volume above 255 copies the
// source, a destination volume above 255 leaves everything). `dstAlphaValid`
// says whether the destination alpha holds anything and becomes true once it does.
HRESULT CrossFade(const BitmapInfoHeader* dh, uint8_t* d, const DibRect& dr, const BitmapInfoHeader* dah,
                  uint8_t* da, bool* dstAlphaValid, uint32_t dstVolume, const BitmapInfoHeader* sh,
                  const uint8_t* s, const DibRect& sr, const BitmapInfoHeader* sah, const uint8_t* sa,
                  uint32_t srcVolume);

// d = min(255, d + s) over two 8-bit planes.
bool AddMix8Bit(const BitmapInfoHeader* dh, uint8_t* d, const DibRect& dr, const BitmapInfoHeader* sh,
                const uint8_t* s, const DibRect& sr);

// Scales an alpha plane by the brightness of a 24-bit matte of its size
// between the lower and upper percent.
bool ApplyLumaMatteToAlpha(const BitmapInfoHeader* ah, uint8_t* a, const BitmapInfoHeader* mh, const uint8_t* m,
                           int32_t lowerPercent, int32_t upperPercent, const DibRect& region);

// Colour (0x00BBGGRR) or value through an 8-bit mask of the target's size.
bool FillColorThroughMask(const BitmapInfoHeader* h, uint8_t* bits, const DibRect& region, uint32_t colour,
                          const BitmapInfoHeader* mh, const uint8_t* mask);
bool FillValueThroughMask(const BitmapInfoHeader* h, uint8_t* bits, const DibRect& region, uint8_t value,
                          const BitmapInfoHeader* mh, const uint8_t* mask);

// The mixes VideoMixPrimitive picks, on the region (destination row length
// for both bitmaps unless said otherwise), for callers and tests that hold
// bitmaps rather than frames.
void StampMix(const BitmapInfoHeader* dh, uint8_t* d, const uint8_t* s, const DibRect& region, int32_t level);
// `mode` is the object's word 0; params its 18 keying parameters.
void KeyMix(const BitmapInfoHeader* dh, uint8_t* d, const uint8_t* s, const DibRect& region, int32_t level,
            uint32_t mode, const int32_t* params);
// Source row length for both; `a` an 8-bit plane of the source's size or null.
void AddMix(const BitmapInfoHeader* sh, uint8_t* d, const uint8_t* s, const uint8_t* a, const DibRect& region,
            int32_t level);
// Whole frames of the destination's size, matte 24-bit.
void MatteMix(const BitmapInfoHeader* dh, uint8_t* d, const uint8_t* s, const uint8_t* matte,
              int32_t lowerPercent, int32_t upperPercent);
// `sourceOut`, when given, receives what the mix leaves in the source rows
// (the source itself when it may be changed); the source is only read.
void ReliefMix(const BitmapInfoHeader* dh, uint8_t* d, const uint8_t* s, uint8_t* sourceOut, const DibRect& region,
               int32_t threshold, int32_t colourShift);
// "Ghost" (word 2 GRAPHIC2_GHOST) or "Water": the destination is displaced by
// the edges of the source, over the whole frame.
void RemapMix(const BitmapInfoHeader* dh, uint8_t* d, const uint8_t* s, uint32_t word2);
bool StraightRgbaMix(const BitmapInfoHeader* dh, uint8_t* d, const DibRect& destRect, const BitmapInfoHeader* sh,
                     const uint8_t* s, const DibRect& sourceRect, int32_t level);


// Where the mix trace lines go besides the program trace (tests); empty: nowhere.
void SetVideoMixTraceSink(std::function<void(const std::string&)> sink);
