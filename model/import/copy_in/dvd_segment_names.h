#pragma once
// Names of the segments of a video DVD title: VTS_tt_n.VOB holds segment n
// (one digit) of title set tt (two digits); VTS_tt_0.IFO is the title's
// information file.

#include <string>

#include "platform/base/hresult.h"

// Steps a segment name in place: `next` adds one to the segment number,
// `fromZero` starts counting from 0, `toInformationFile` gives the ".IFO"
// name. E_POINTER for a null path, E_FAIL for a name that is not a segment
// (the path is then left unchanged).
HRESULT StepDvdSegmentName(std::string* path, bool next, bool fromZero, bool toInformationFile);
// The segment digit (1 to 9) of an eight-character segment title, else 0.
int GetDvdSegmentNumber(const std::string& path);
// The "VTS_tt" prefix of a segment name; empty when the name is not one.
std::string GetDvdTitleSetPrefix(const std::string& path);
