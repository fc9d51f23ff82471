#pragma once
// Statistics of one video frame at a time: did the scene change against the
// previous frame (colour histograms), is the frame black, does it carry dark
// bars at top and bottom (letterbox). Callers read the result flags and the
// differences from the members directly. RGB24 (bottom-up) and packed 4:2:2
// frames are analysed; every other format is ignored.
//
// The sequence: a current and a previous object; per run of frames set the
// current object's firstFrame; per frame AnalyzeFrame(current, previous),
// read the flags, then previous.CopyFrom(current) and current.Reset().

#include <cstdint>

#include "model/thumbnails/thumbnails_dib.h"

inline constexpr int32_t IMAGEINFO_SCENE_CHANGE = 1;
inline constexpr int32_t IMAGEINFO_BLACK_FRAME = 2;
inline constexpr int32_t IMAGEINFO_LETTERBOX = 4;

struct ImageRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;  // y counted down from the top row
};

class CImageInfo {
public:
    CImageInfo();
    virtual ~CImageInfo() = default;
    CImageInfo(const CImageInfo&) = default;
    CImageInfo& operator=(const CImageInfo&) = default;

    // Clears the counts, flags and markers; keeps the histories, the regions
    // and the dark threshold, which carry across a sequence.
    void Reset();
    // Takes the histograms, regions and threshold of the source (firstFrame 0).
    void CopyFrom(CImageInfo source);
    void AnalyzeFrame(const BitmapInfoHeader* header, const uint8_t* bits, const CImageInfo* previous, int what);

    int32_t firstFrame = 1;
    int32_t flags = 0;
    int32_t histRed[256];
    int32_t histGreen[256];
    int32_t histBlue[256];
    int32_t diffRed[10];
    int32_t diffGreen[10];
    int32_t diffBlue[10];
    int32_t diffMean[10];
    int32_t pixelCount = 0;
    int32_t changedRed = 0, changedGreen = 0, changedBlue = 0;
    ImageRect blackRegions[5];
    ImageRect barStrips[12];
    float darkThreshold = 5.0f;

private:
    void BuildHistograms(const BitmapInfoHeader* h, const uint8_t* bits);
    void Compare(const CImageInfo& previous);
    void EvaluateSceneChange();
    void PlaceBlackRegions(int32_t width, int32_t height);
    void PlaceBarStrips(int32_t width, int32_t height);
    bool DarkAndFlat(const BitmapInfoHeader* h, const uint8_t* bits, const ImageRect& r) const;
    bool DarkStrip(const BitmapInfoHeader* h, const uint8_t* bits, const ImageRect& r) const;
    bool DarkStripSet(const BitmapInfoHeader* h, const uint8_t* bits, int first) const;

    // Regions are placed on their first use even when firstFrame was not set.
    bool regionsPlaced_ = false;
    bool stripsPlaced_ = false;
};
