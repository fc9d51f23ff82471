/*
 * Builds default records for a video mode, copies geometry between mode parameters and an output
 * device record, and answers the info query for a mode with one connection subtype and no
 * de-interlace modes. The functions keep no state of their own; the defaults vary only with the
 * country's television standard.
 */
#include "engine/video/modes/video_mode.h"
#include "model/records/ntsc_country.h"

void InitVideoModeParams(VideoModeParams* params) {
    if (params == nullptr) return;
    const bool ntsc = IsNtscCountry();
    // The standard sets height and rate together: 720 x 480 at about 29.97 frames a second, or 720
    // x 576 at 25.
    const LONG height = ntsc ? 480 : 576;
    *params = VideoModeParams{};
    params->size = sizeof(VideoModeParams);
    params->mask = VMP_ALL;
    params->targetRect = RECT{0, 0, 720, height};
    params->videoRect = RECT{0, 0, 720, height};
    params->subtype = MEDIASUBTYPE_YUY2;
    params->aspectRatio = 4.0 / 3.0;
    params->frameRate = ntsc ? 30000.0 / 1001.0 : 25.0;
    params->interlaceFlags = kInterlaceDefault;
    params->kind = kVideoModeNone;
}

VideoModeParams DefaultVideoModeParams() {
    VideoModeParams params;
    InitVideoModeParams(&params);
    return params;
}

OutputDeviceRecord NewOutputDeviceRecord() {
    OutputDeviceRecord record{};
    record.size = sizeof(OutputDeviceRecord);
    record.cropRight = 1.0;
    record.cropBottom = 1.0;
    return record;
}

void ParamsToDeviceRecord(const VideoModeParams& params, OutputDeviceRecord* record) {
    record->videoRect = params.videoRect;
    record->aspectRatio = params.aspectRatio;
    record->parent = params.window;
    record->windowRect = params.windowRect;
}

void DeviceRecordToParams(const OutputDeviceRecord& record, VideoModeParams* params) {
    params->videoRect = record.videoRect;
    // Both rectangles take the record's video rectangle, so a differing target rectangle is lost
    // on a trip through ParamsToDeviceRecord and back.
    params->targetRect = record.videoRect;
    params->aspectRatio = record.aspectRatio;
    params->window = record.parent;
    params->windowRect = record.windowRect;
    params->mask |= VMP_WINDOW_RECT | VMP_TARGET_RECT | VMP_VIDEO_RECT | VMP_ASPECT | VMP_WINDOW;
}

HRESULT AnswerInfoQuery(VideoModeInfoQuery* query, uint32_t caps, const GUID& subtype) {
    if (query == nullptr) return E_POINTER;
    if (query->size != kVideoModeInfoQuerySize) return E_UNEXPECTED;
    HRESULT hr = E_FAIL;
    if ((query->question & kInfoCaps) != 0) {
        query->caps = caps;
        hr = S_OK;
    }
    // Callers ask twice: without an array to get the count 1, then with an array and that count to
    // get the GUID. Another count fails, even after the capabilities were written.
    if ((query->question & kInfoSubtypes) != 0) {
        if (query->guids == nullptr) {
            query->count = 1;
            hr = S_OK;
        } else if (query->count == 1) {
            query->guids[0] = subtype;
            hr = S_OK;
        } else {
            return E_INVALIDARG;
        }
    }
    if ((query->question & kInfoDeinterlaceModes) != 0 && query->guids == nullptr) {
        query->count = 0;
        if (hr == E_FAIL) hr = S_OK;
    }
    return hr;
}
