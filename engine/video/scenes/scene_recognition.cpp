/*
 * Finds scene changes in a video's media and stores them as markers in the media project, by
 * either of two methods. Scan steps through the samples frame by frame, compares each picture's
 * histograms with the last one read, and reports to an optional observer; Correct repeats it in a
 * small window around each marker. SetObject has to come first, because it supplies the object and
 * the frame length. DetectScenesByDVTimecode works without that class and looks for jumps in the
 * recording time stored in raw DV frames.
 */
#include "engine/video/scenes/scene_recognition.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/video/readers/import_module_interfaces.h"
#include "engine/video/geometry/media_properties.h"
#include "engine/video/readers/media_info.h"
#include "engine/video/readers/reader_frames.h"
#include "engine/video/scenes/scene_markers.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/records/status_progress.h"

namespace {

constexpr long kSceneDetectionCaption = 5221;  // "Scene detection is running..."

ISceneFrameSource g_defaultSource;
// A null source means the default one, while a null observer is a normal state that Scan has to
// test for. Neither pointer is owned here.
std::atomic<ISceneFrameSource*> g_source{nullptr};
std::atomic<ISceneScanObserver*> g_observer{nullptr};

// The mask drops bits that share the tens digit's half of the byte: 0x59 with mask 0x70 gives 5 *
// 10 + 9 = 59.
int32_t Bcd(uint8_t value, uint8_t tensMask) { return ((value & tensMask) >> 4) * 10 + (value & 0x0F); }

// Days since 1970-01-01 of a civil date.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    // Years are counted from March, so a leap day falls at the end of the year and the month
    // formula needs no special case. 1970-01-01 becomes year 1969, day 306, and the final sum is
    // 719468 - 719468 = 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

}  // namespace

HRESULT ISceneFrameSource::GetFrameRGB24(ProjektInfo* media, int64_t timeMs, uint32_t flags, IQZVideoFrame** frame) {
    // The call gets the address of a local copy, so a changed time does not reach the caller.
    int64_t at = timeMs;
    return GetProjektVideoFrameRGB24(media, &at, frame, flags, __FILE__, __LINE__);
}

bool ISceneFrameSource::GetStreamInfo(ProjektInfo* media, StreamInfo* info) { return ReadMediaStreamInfo(media, info); }
bool ISceneFrameSource::HasReader(ProjektInfo* media) { return GetProjektReader(media) != nullptr; }

ISceneFrameSource& SceneFrameSource() {
    ISceneFrameSource* s = g_source.load();
    return s != nullptr ? *s : g_defaultSource;
}
void SetSceneFrameSource(ISceneFrameSource* source) { g_source.store(source); }
void SetSceneScanObserver(ISceneScanObserver* observer) { g_observer.store(observer); }
ISceneScanObserver* SceneScanObserver() { return g_observer.load(); }

void CSceneRecognition::SetObject(PlayListEntry* ple) {
    object = ple;
    if (ple == nullptr || ple->ple_Projekt == nullptr) return;
    StreamInfo info{};
    info.cbSize = sizeof info;
    // Without stream information the frame rate and samplesPerFrame stay as they were.
    if (!SceneFrameSource().GetStreamInfo(ple->ple_Projekt, &info)) return;
    frameRate = info.frameRate > 0.0 ? info.frameRate : 25.0;
    samplesPerFrame = static_cast<float>(ple->ple_Projekt->pi_Periods / frameRate);
}

void CSceneRecognition::Scan(int32_t start, int32_t end, BitmapInfoHeader* monitor, bool showProgress) {
    if (object == nullptr || object->ple_Projekt == nullptr) return;
    ProjektInfo* media = object->ple_Projekt;
    StreamInfo info{};
    info.cbSize = sizeof info;
    if (!SceneFrameSource().GetStreamInfo(media, &info)) return;
    const double spf = samplesPerFrame > 0 ? samplesPerFrame : media->pi_Periods / 25.0;
    const double rate = media->pi_Periods > 0 ? media->pi_Periods : 48000.0;
    ISceneScanObserver* observer = SceneScanObserver();
    // Marks the opening frame as one without a predecessor, so it is no scene change even if
    // previous still holds a frame from an earlier scan.
    current.firstFrame = 1;
    if (showProgress) OpenStatusProgress(start, end, kSceneDetectionCaption, 0, 0, kProgressPlainCaption);
    if (observer != nullptr) observer->ScanStarted();
    bool first = true;
    // x stays a double because a frame need not be a whole number of samples; rounding each step
    // would let the positions drift.
    for (double x = start; x <= end;) {
        const int32_t s = static_cast<int32_t>(x);
        // Rounds to the nearest frame start. With 1920 samples per frame at 48000, s = 5000 gives
        // framePos 5760, frame 3 and 121 ms; the added millisecond puts the request just inside
        // the frame that starts at 120 ms.
        const int32_t framePos = static_cast<int32_t>(std::floor(s / spf + 0.5) * spf);
        const int64_t frameNumber = static_cast<int64_t>(framePos / spf + 0.5);
        const int64_t timeMs = static_cast<int64_t>(framePos * 1000.0 / rate + 1.0);
        IQZVideoFrame* frame = nullptr;
        const HRESULT hr = SceneFrameSource().GetFrameRGB24(media, timeMs, first ? 0u : 1u, &frame);
        first = false;
        bool found = false;
        if (SUCCEEDED(hr) && frame != nullptr) {
            current.AnalyzeFrame(frame->GetBitmapInfoHeader(), frame->GetBits(), &previous, IMAGEINFO_SCENE_CHANGE);
            if ((current.flags & IMAGEINFO_SCENE_CHANGE) != 0) {
                // One mean serves as reference for all three colours. It is stored with the
                // differences so that IsSceneChange can judge them again at another sensitivity.
                const int32_t mean = current.diffMean[6];
                found = NewSceneMarker(media, s, current.diffRed[0], mean, current.diffGreen[0], mean,
                                       current.diffBlue[0], mean, 5.0, frameNumber, kSceneFlagFrameNumber,
                                       0) != nullptr;
            }
            // The caller's buffer must hold the 40 header bytes plus biSizeImage bytes of pixels.
            if (monitor != nullptr) {
                const BitmapInfoHeader* h = frame->GetBitmapInfoHeader();
                std::memcpy(monitor, h, 40);
                std::memcpy(reinterpret_cast<uint8_t*>(monitor) + 40, frame->GetBits(), monitor->biSizeImage);
            }
            // Only a frame that was read gets here, so after a failed read the next good frame is
            // compared with the last good one.
            previous.CopyFrom(current);
            current.Reset();
            frame->Release();
        }
        if (observer != nullptr && !observer->InCorrection()) {
            // The product is formed in 64 bits: in 32 bits it would overflow beyond about 21.4
            // million samples, some 447 seconds at 48000.
            observer->Progress(end > start ? static_cast<int32_t>(int64_t{framePos - start} * 100 / (end - start)) : 100);
            if (found) {
                MarkerListEntry* m = FindSceneMarkerAfter(media, framePos - 1, frameRate, nullptr);
                if (m != nullptr && IsSceneChange(m)) observer->SceneFound(GetSceneMarkerPosition(m, media, frameRate, nullptr));
            }
        }
        if (showProgress) SetStatusProgress(s);
        // A cancel pushes x past end, so the current frame's marker is kept and the progress
        // display is still closed.
        x += observer != nullptr && observer->CancelRequested() ? end + spf : spf;
    }
    if (showProgress) CloseStatusProgress();
}

void CSceneRecognition::Correct() {
    if (object == nullptr || object->ple_Projekt == nullptr) return;
    ProjektInfo* media = object->ple_Projekt;
    const double spf = samplesPerFrame;
    MarkerListEntry* m = FindSceneMarkerAfter(media, -1, frameRate, nullptr);
    while (m != nullptr) {
        const int32_t a = GetSceneMarkerPosition(m, media, frameRate, nullptr);
        // The window runs from ten frames before the marker to three after it: with 1920 samples
        // per frame and a = 96000, from 76800 to 101760, clipped to the media.
        const int32_t from = std::max(0, static_cast<int32_t>(a - 10 * spf));
        const int32_t to = static_cast<int32_t>(std::min<double>(media->pi_Size, a + 3 * spf));
        if (a < media->pi_Size) {
            DeleteSceneMarkersInRange(media, from, to, false);
            Scan(from, to, nullptr, false);
        } else {
            // Nothing can be scanned here, but the marker must go: to is capped at pi_Size, so the
            // search below would keep finding a marker beyond it.
            DeleteSceneMarkersInRange(media, m->mle_StartSample, m->mle_StartSample, false);
        }
        // Searches by position because m may have been deleted. Starting after the window also
        // keeps markers just made from being scanned again.
        m = FindSceneMarkerAfter(media, to, frameRate, nullptr);
    }
}

bool ParseDVRecordingDateTime(const uint8_t* frame, size_t length, int64_t* seconds) {
    if (frame == nullptr || seconds == nullptr) return false;
    const uint8_t* date = nullptr;
    const uint8_t* time = nullptr;
    // DIF blocks of 80 bytes; VAUX blocks (section type 2) hold 15 packs of 5 bytes.
    for (size_t at = 0; at + 80 <= length && (date == nullptr || time == nullptr); at += 80) {
        if ((frame[at] >> 5) != 2) continue;
        // Three ID bytes come first, so the packs fill bytes 3 to 77 and the last one starts at
        // 73.
        for (size_t p = at + 3; p + 5 <= at + 78; p += 5) {
            if (frame[p] == 0x62 && date == nullptr) date = frame + p;
            if (frame[p] == 0x63 && time == nullptr) time = frame + p;
        }
    }
    if (date == nullptr || time == nullptr) return false;
    const int32_t day = Bcd(date[2], 0x30), month = Bcd(date[3], 0x10), year2 = Bcd(date[4], 0xF0);
    const int32_t second = Bcd(time[2], 0x70), minute = Bcd(time[3], 0x70), hour = Bcd(time[4], 0x30);
    // Also rejects packs filled with 0xFF: the month would decode to 10 + 15 = 25.
    if (day < 1 || day > 31 || month < 1 || month > 12 || second > 59 || minute > 59 || hour > 23) return false;
    const int32_t year = year2 < 25 ? 2000 + year2 : 1900 + year2;
    *seconds = DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    return true;
}

bool DetectScenesByDVTimecode(PlayListEntry* ple, ISceneDVSource& source) {
    if (ple == nullptr || ple->ple_Projekt == nullptr) return false;
    ProjektInfo* media = ple->ple_Projekt;
    if (!source.Open(media)) return false;
    StreamInfo info{};
    info.cbSize = sizeof info;
    const double fps = SceneFrameSource().GetStreamInfo(media, &info) && info.frameRate > 0 ? info.frameRate : 25.0;
    const double frameMs = 1000.0 / fps;
    const auto frames = static_cast<int64_t>(static_cast<double>(source.LengthMs()) / frameMs);
    if (frames <= 0) return false;
    std::vector<uint8_t> data;
    // Reuses data, so the frame read by the main loop must be parsed before this is called.
    auto timeOf = [&](int64_t n, int64_t* seconds) {
        return source.ReadFrame(static_cast<int64_t>(static_cast<double>(n) * frameMs), data) &&
               ParseDVRecordingDateTime(data.data(), data.size(), seconds);
    };
    bool made = false, end = false, havePrevious = false;
    int64_t previous = 0, previousN = 0;
    for (int64_t n = 0;;) {
        int64_t current = 0;
        if (!source.ReadFrame(static_cast<int64_t>(static_cast<double>(n) * frameMs), data)) break;
        // A frame without a recording time moves the search on by one frame instead of 25, and
        // previous keeps the last known time.
        if (!ParseDVRecordingDateTime(data.data(), data.size(), &current)) {
            if (end || ++n >= frames) break;
            continue;
        }
        if (havePrevious || end) {
            const int64_t d = current - previous;
            if (d > 2 || d < 0 || end) {
                // Frame by frame over the last stretch: the first step of more
                // than a second, or back, is the cut.
                int64_t before = 0;
                bool haveBefore = false;
                // Starts at the last frame with a known time, but at most 25 frames back. If frame
                // 25 was fine and the time jumps at frame 33, the walk from 25 to 50 puts the
                // marker at 33 * 48000 / 25 = 63360.
                for (int64_t i = std::max<int64_t>(previousN, n - 25); i <= n; ++i) {
                    int64_t t = 0;
                    if (!timeOf(i, &t)) continue;
                    // The clock counts whole seconds, so neighbouring frames of one recording
                    // differ by 0 or 1.
                    if (haveBefore && (t - before > 1 || t - before < 0)) {
                        const auto position = static_cast<int32_t>(static_cast<double>(i) * media->pi_Periods / fps);
                        made |= NewSceneMarker(media, position, kSceneValueAlways, kSceneValueAlways, kSceneValueAlways,
                                               kSceneValueAlways, kSceneValueAlways, kSceneValueAlways, 5.0, i,
                                               kSceneFlagFrameNumber, 0) != nullptr;
                        break;
                    }
                    before = t;
                    haveBefore = true;
                }
                if (end) break;
            }
        }
        previous = current;
        havePrevious = true;
        previousN = n;
        n += 25;
        // The last step is shortened to end on the final frame, and that stretch is searched
        // whatever the difference. With 110 frames the stops are 0, 25, 50, 75, 100 and 109.
        if (n > frames - 1) {
            if (end) break;
            end = true;
            n = frames - 1;
        }
    }
    return made;
}
