#pragma once
// Converting one media file into another file format: the file is placed
// alone in a temporary arrangement ("_ConversionProject", 2 tracks, the
// default sample rate, 16 bits) and that arrangement is exported - into a
// WAV file through the audio mixdown, or into an MPEG file through the MPEG
// export module (which this build does not have). The temporary arrangement
// never outlives a conversion, nor do the media it opened (media that were
// open before stay open).

#include <cstdint>
#include <string>

#include "platform/base/hresult.h"

struct ProjektInfo;

// Conversion types of CProjectConverter::Convert.
inline constexpr int kConvertToWav = 3;

class CProjectConverter {
public:
    virtual ~CProjectConverter() = default;

    // Type 3: the source as a 16-bit stereo WAV file at target, whose
    // extension becomes ".WAV" (capitalize 1: its title starts with a capital
    // letter); target then holds the name written. Types 2 and 4 (and any
    // other) fail with E_FAIL. E_FAIL also when the source cannot be loaded
    // or the mixdown fails; nothing is left at the target then.
    HRESULT Convert(int type, std::string& target, const std::string& source, int capitalize);
    // The source as MPEG beside the conversion project: "<title>.MPG", or the
    // first free "<title>_001.MPG" ... "<title>_998.MPG". 0 with outName set
    // to the written file, else the export's error with outName empty.
    HRESULT ConvertToMpeg(std::string& outName, const std::string& source);
    // ConvertToMpeg, then the written file opened as a media project for the
    // current arrangement into *out (null on failure).
    HRESULT ConvertAndOpen(std::string& outName, ProjektInfo** out, const std::string& source);
};

// The MPEG name ConvertToMpeg takes in the folder for the title.
std::string MakeConversionMpegName(const std::string& folder, const std::string& title);
