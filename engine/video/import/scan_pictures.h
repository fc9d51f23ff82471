#pragma once
// Pictures that come from a scanner: their file name (numbered names never
// overwrite a file), the JPEG form with both sides a multiple of 4, and the
// state of the scan settings (format, automatic names, JPEG quality).

#include <cstdint>
#include <string>

#include "model/thumbnails/thumbnails_dib.h"

// 1 BMP, 2 JPEG.
inline constexpr int kScanFormatBmp = 1;
inline constexpr int kScanFormatJpeg = 2;

// The path of the next scanned picture: folder + name + ".bmp" or ".jpg";
// with automatic names the first of name + "000" ... name + "999" that no
// file has. Empty when all thousand are taken or an argument is missing.
std::string MakeScanPicturePath(const std::string& folder, const std::string& name, int format, bool autoName);

// Writes a 24-bit bottom-up bitmap as JPEG with the program's JPEG quality,
// its sides made multiples of 4: with `crop` (and both sides above 3) the
// right w mod 4 columns and the top h mod 4 rows are dropped; otherwise the
// picture is widened and heightened to the next multiples of 4 with white at
// the right and the bottom. False for another depth or a failed write.
bool SaveScanAsJpeg(const BitmapInfoHeader* header, const uint8_t* pixels, const std::string& path, bool crop);

// The scan settings as the dialog edits them.
class ScanSettingsState {
public:
    ScanSettingsState(int format, bool autoName, int quality);
    // The quality typed into its edit: a number 10..100 becomes the quality
    // and moves the slider; anything else restores the shown number. The
    // text the edit shows afterwards.
    std::string OnQualityEdited(const std::string& text);
    // The slider (0..100) moved: quality = position × 9 / 10 + 10; BMP turns to JPEG.
    void OnSliderMoved(int position);

    int Format() const { return format_; }
    bool AutoName() const { return autoName_; }
    int Quality() const { return quality_; }
    int SliderPosition() const { return slider_; }

private:
    int format_;
    bool autoName_;
    int quality_;
    int slider_;
};
