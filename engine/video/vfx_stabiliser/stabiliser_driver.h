#pragma once
// The image stabiliser's driver: loads the stabiliser library from the
// program's plug-in folder, fills its parameter record from the settings and
// the object's media, feeds it the media's frames through the frame callback
// and turns its per-frame correction rectangles into key frames of the
// object's stabilisation curves. A second run with unchanged settings only
// recomputes and rewrites the correction.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/video/vfx_stabiliser/stabiliser_keys.h"
#include "platform/module/module.h"
#include "plugins/Dewobble/dewobble_api.h"

struct BitmapInfoHeader;
struct IQZVideoFrame;
struct PlayListEntry;
struct ProjektInfo;

namespace vidcraft::video::stabiliser {

// The library's file: the program's plug-in folder + "Dewobble.so".
std::string StabiliserLibraryPath();

// The measured media (the object's video through its reader).
class IStabiliserMedia {
public:
    virtual ~IStabiliserMedia() = default;
    // Reopens the reader with RGB24 output; interlaced picks the reader
    // flags that keep both fields.
    virtual bool Reopen(bool interlaced) = 0;
    // Back to the program's default reader flags.
    virtual void Restore() = 0;
    // The stream facts; false when the reader cannot give them.
    virtual bool ReadFacts(StabilizerMediaFacts& facts) = 0;
    // The sample rate of the media's project.
    virtual int32_t SampleRate() = 0;
    // The RGB24 frame at the media millisecond (one reference), or null.
    virtual IQZVideoFrame* ReadFrame(int64_t milliseconds) = 0;
};

struct StabiliserSettings {
    int32_t radius = 10;             // 1..30
    int32_t timeSpan = 800;          // milliseconds, 100..2000
    int32_t maxDisplacement = 10;    // percent of the frame size, 1..50
    bool suppressBorders = true;     // fit the correction so no black border shows
    bool preStabilised = true;       // the camera stabilised already: no hold keys
    bool interlaceHandling = true;
    int32_t correctionMode = 4;
    int32_t areaLeft = 0;            // analysis area, media pixels
    int32_t areaTop = 0;
    int32_t areaRight = 0;
    int32_t areaBottom = 0;

    bool operator==(const StabiliserSettings&) const = default;
};

// Clamps radius and time span into their ranges; false when the maximal
// displacement lies outside 1..50 (the value stays as it is).
bool ValidateStabiliserSettings(StabiliserSettings& settings);

// Copies a 24-bit frame into the library's buffer: the 40-byte header, then
// width x 3 bytes per row without padding, rows in the frame's order. False,
// nothing written, when the frame's width, height or bit count differ from
// width and height of the record.
bool CopyFrameForStabiliser(const BitmapInfoHeader& header, const uint8_t* bits, int32_t rowLength, int32_t width,
                            int32_t height, uint8_t* buffer);

// The library through its exports, each bound by name before its call; a
// missing library or export skips the call (the answer is then `missing`).
class CStabiliserLibrary {
public:
    // Loads the file at the absolute path; false for a relative path.
    bool Load(const std::string& path);
    void Unload() { module_.Unload(); }
    bool IsLoaded() const { return module_.IsLoaded(); }
    bool Has(const char* name);

    int32_t Init(const StabilizerParams& params, int32_t missing = -1);
    int32_t Calculate(StabilizerHost* host, int32_t missing = -1);
    int32_t ChangeParameter(const StabilizerParams& params, int32_t missing = -1);
    int32_t Correct(StabilizerHost* host, int32_t missing = -1);
    int32_t GetClipRect(int32_t frame, double rect[4], int32_t missing = -1);
    double GetMaxClipRectErr(double missing = 0.0);
    int32_t Free(int32_t missing = -1);

private:
    plat::Module module_;
};

class CStabiliserDriver {
public:
    // What the driver shows of a measured frame (the dialog's monitor and
    // caption); false stops the measurement.
    using FrameObserver = std::function<bool(int32_t frame, double dx, double dy, IQZVideoFrame* picture)>;

    CStabiliserDriver(ProjektInfo* arrangement, PlayListEntry* object, IStabiliserMedia& media,
                      std::string libraryPath = StabiliserLibraryPath());
    ~CStabiliserDriver();
    CStabiliserDriver(const CStabiliserDriver&) = delete;
    CStabiliserDriver& operator=(const CStabiliserDriver&) = delete;

    StabiliserSettings& Settings() { return settings_; }
    void SetFrameObserver(FrameObserver observer) { observer_ = std::move(observer); }

    // Frees any earlier state, loads the library, fills the record and
    // starts a job. False when the library or its StabilizerInit is missing.
    bool InitLibrary();
    // "Perform stabilization": measures (or, with a valid measurement and
    // unchanged settings, only recomputes) and writes the correction.
    void Perform();
    // Asks a running measurement to stop.
    void RequestStop() { host_.host.sh_Cancel = 1; }
    // Writes the library's correction as keys (needs the library, readable
    // stream facts and StabilizerGetClipRect); the number of frames written.
    int32_t WriteCorrection();
    // Removes the correction from the object; the measurement becomes invalid.
    void RemoveCorrection();
    // Frees the library's state and the library; the reader returns to the
    // default flags.
    void Free();

    bool IsCalculationValid() const { return valid_; }
    bool IsCalculating() const { return calculating_; }
    const StabilizerParams& Record() const { return record_; }
    double SamplesPerFrame() const;
    double AccumulatedX() const { return accumulatedX_; }
    double AccumulatedY() const { return accumulatedY_; }

private:
    // The host record with the way back to its driver.
    struct HostBlock {
        StabilizerHost host{};
        CStabiliserDriver* driver = nullptr;
    };

    bool FillRecord();
    static int32_t AnalysisCallback(int32_t frame, uint8_t* buffer, StabilizerHost* host, double dx, double dy,
                                    int32_t left, int32_t top, int32_t right, int32_t bottom);
    static void FrameNotify(int32_t frame);
    int32_t OnFrame(int32_t frame, uint8_t* buffer, double dx, double dy);

    ProjektInfo* arrangement_;
    PlayListEntry* object_;
    IStabiliserMedia& media_;
    std::string libraryPath_;
    CStabiliserLibrary library_;
    StabiliserSettings settings_;
    StabiliserSettings snapshot_;
    bool hasSnapshot_ = false;
    StabilizerParams record_{};
    HostBlock host_;
    FrameObserver observer_;
    bool valid_ = false;
    bool calculating_ = false;
    bool inLibrary_ = false;  // StabilizerCalculate is running
    double accumulatedX_ = 0.0;
    double accumulatedY_ = 0.0;
};

}  // namespace vidcraft::video::stabiliser
