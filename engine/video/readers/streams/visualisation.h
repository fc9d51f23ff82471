#pragma once
// Visualisations (".vis" media, row 12 of the import table): pictures drawn
// from the sound that is audible now. The play unit's output copies every
// block it hands to the device into a ring of recently played sound; a
// render thread takes the audible 40 ms window of that ring (copied under
// the ring's lock into a frame context of its own) and hands the context to
// the reader for the frame call it makes on that thread. The reader draws
// the window as a trace of the sound across the picture.
//
// A ".vis" file is a small settings file: section "Visualisation" with
// "Width" and "Height" (pixels, default 320 × 240), "Length" (milliseconds,
// default 10,000) and "Colour" (0xRRGGBB of the trace, default green).

#include <cstdint>

#include "engine/video/readers/import_module_interfaces.h"

struct ProjektInfo;

// The ring is read in blocks of 40 ms of 44.1 kHz 16-bit stereo sound.
inline constexpr int32_t kVisBlockBytes = 7056;
// What the reader reports as its media kind.
inline constexpr uint32_t kVisMediaKind = 0x4000;

// {D42AB085-7E24-460F-9BFB-9ADE542A81B9}
inline constexpr GUID CLSID_VisualisationReader = {
    0xD42AB085, 0x7E24, 0x460F, {0x9B, 0xFB, 0x9A, 0xDE, 0x54, 0x2A, 0x81, 0xB9}};

// True when the path's last extension is ".vis" (any case).
bool IsVisFile(const char* path);

// The ring of the playing unit: its buffer count × block bytes, rounded up
// to whole 7056-byte blocks, for 16-bit samples of its channels; false (no
// ring) when that is 0 or the memory is not there. One ring for the program
// (the unit that plays).
bool CreateVisAudioRing(int32_t bufferCount, int32_t bufferBytes, int32_t channels);
void FreeVisAudioRing();
int64_t VisAudioRingSize();
// Called by the output for each block of `frames` sample frames it hands to
// the device, in the unit's format (16 or 24 bits; 24-bit samples give their
// upper 16 bits, for each of the unit's channels; other widths are skipped).
void CopyPlayedBlockToVisRing(const uint8_t* block, int32_t frames, int32_t bits, int32_t channels);

// What a frame call of a visualisation gets: the play position (samples)
// and a copy of the audible block.
struct VisFrameContext {
    int64_t position = 0;
    int32_t length = 0;  // bytes of `block` (7056)
    uint8_t block[kVisBlockBytes];
};
// Fills `context` with the window at play position `playPosition` (samples
// heard) when `sentFrames` sample frames went to the device so far; false,
// and the context untouched, without a ring.
bool PrepareVisFrameContext(VisFrameContext* context, int64_t playPosition, int64_t sentFrames);

// Where the sound heard now stands (the play units' position). The default
// knows no playback: false.
class IVisPlayClock {
public:
    virtual ~IVisPlayClock() = default;
    virtual bool HeardFrames(int64_t* frames);
};
// Null puts the default back.
void SetVisPlayClock(IVisPlayClock* clock);
// The render path's window: the frames heard now from the play clock against
// the frames the ring was sent since it was made; false without a clock.
bool PrepareVisFrameContextNow(VisFrameContext* context);

// The frame calls this thread makes while it lives get `context`.
class ScopedVisFrameContext {
public:
    explicit ScopedVisFrameContext(const VisFrameContext* context);
    ~ScopedVisFrameContext();
    ScopedVisFrameContext(const ScopedVisFrameContext&) = delete;
    ScopedVisFrameContext& operator=(const ScopedVisFrameContext&) = delete;

private:
    const VisFrameContext* previous_;
};

// A loaded wave project of a video file whose reader reports the
// visualisation media kind.
bool IsVisualisationObject(ProjektInfo* media);

// Gives the readers of the visualisation objects of `project` (of every
// arrangement when null) the arrangement's parameters and their media
// project's stored reader state. Returns how many readers took them.
int32_t NotifyVisualisationReaders(ProjektInfo* project);

// A new visualisation reader with one reference, as its plug-in face (the
// factory of row 12).
IUnknown* CreateVisualisationReader();
