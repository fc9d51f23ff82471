#pragma once
// A small movie for the arranger's tests: four tracks at 48 kHz and 25
// frames a second, with a video object and a picture object on track 0, an
// audio object on track 1 (a generated WAV file, opened as the program opens
// media), a title object on track 2 and track 3 empty. The video is a real
// one-second Motion JPEG clip written by FFmpeg's encoder; its media project
// is made as a video reader leaves it (a wave project of video material as
// long as the clip). Every file lives in the fixture's temporary folder.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/media/wave_file_open.h"
#include "platform/media/video_writer.h"

namespace arrangement_test {

inline constexpr int32_t kRate = 48000;
inline constexpr int32_t kTrackCount = 4;
inline constexpr int32_t kVideoFrames = 25;       // one second
inline constexpr int32_t kWavFrames = 2 * kRate;  // two seconds
inline constexpr int kVideoWidth = 160;
inline constexpr int kVideoHeight = 120;

// A mono 16-bit WAV file of a 440 Hz tone.
inline bool WriteToneWav(const std::string& path, int32_t frames, int32_t rate) {
    std::string data;
    for (int32_t n = 0; n < frames; ++n) {
        const auto v = static_cast<int16_t>(12000.0 * std::sin(2.0 * 3.14159265358979 * 440.0 * n / rate));
        data.push_back(static_cast<char>(v & 0xFF));
        data.push_back(static_cast<char>((v >> 8) & 0xFF));
    }
    auto le = [](std::string& s, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    std::string fmt;
    le(fmt, 1, 2);
    le(fmt, 1, 2);
    le(fmt, static_cast<uint32_t>(rate), 4);
    le(fmt, static_cast<uint32_t>(rate) * 2, 4);
    le(fmt, 2, 2);
    le(fmt, 16, 2);
    std::string body = "WAVEfmt ";
    le(body, static_cast<uint32_t>(fmt.size()), 4);
    body += fmt + "data";
    le(body, static_cast<uint32_t>(data.size()), 4);
    body += data;
    std::string file = "RIFF";
    le(file, static_cast<uint32_t>(body.size()), 4);
    file += body;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << file;
    return static_cast<bool>(out);
}

// A Motion JPEG AVI of `frames` pictures at 25 fps, picture n a grey of level
// 10 n with a white column at x = n.
inline bool WriteTestVideo(const std::string& path, int frames) {
    plat::media::VideoWriter writer;
    plat::media::VideoWriteOptions o;
    o.container = "avi";
    o.codec = "mjpeg";
    o.width = kVideoWidth;
    o.height = kVideoHeight;
    o.frameRate = {25, 1};
    if (writer.Open(path, o)) return false;
    std::vector<uint8_t> picture(static_cast<size_t>(kVideoWidth) * kVideoHeight * 4);
    for (int n = 0; n < frames; ++n) {
        for (int y = 0; y < kVideoHeight; ++y) {
            for (int x = 0; x < kVideoWidth; ++x) {
                uint8_t* p = &picture[(static_cast<size_t>(y) * kVideoWidth + x) * 4];
                const auto level = static_cast<uint8_t>(x == n ? 255 : 10 * n);
                p[0] = p[1] = p[2] = level;
                p[3] = 255;
            }
        }
        if (writer.WriteFrame(picture.data(), kVideoWidth * 4)) return false;
    }
    return !writer.Finish();
}

class ArrangementFixture : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        ProjektParams p = VirtualParams("Arrangement");
        p.pp_TrackCount = kTrackCount;
        p.pp_Rate = kRate;
        movie_ = CreateProjekt(&p, 0);
        ASSERT_NE(movie_, nullptr);
        movie_->pi_Periods = kRate;
        movie_->pi_FrameRate = 25.0;

        wavPath_ = TempPath("tone.wav");
        ASSERT_TRUE(WriteToneWav(wavPath_, kWavFrames, kRate));
        std::string opened = wavPath_;
        audioMedia_ = OpenMediaFileAsWaveProject(opened, 0, movie_, false, 0, 0);
        ASSERT_NE(audioMedia_, nullptr);

        videoPath_ = TempPath("clip.avi");
        ASSERT_TRUE(WriteTestVideo(videoPath_, kVideoFrames));
        videoMedia_ = Media("clip.avi", SI_FLAG_VIDEO, kVideoFrames * kRate / 25);
        pictureMedia_ = Media("still.png", SI_FLAG_PICTURE, kRate);
        titleMedia_ = Media("title", SI_FLAG_TITLE, kRate);
        ASSERT_NE(videoMedia_, nullptr);
        ASSERT_NE(pictureMedia_, nullptr);
        ASSERT_NE(titleMedia_, nullptr);

        video_ = Add(0, videoMedia_, 0, kRate);
        picture_ = Add(0, pictureMedia_, kRate, 3 * kRate);
        audio_ = Add(1, audioMedia_, 0, kWavFrames);
        title_ = Add(2, titleMedia_, kRate / 2, 3 * kRate / 2);
        ASSERT_NE(video_, nullptr);
        ASSERT_NE(picture_, nullptr);
        ASSERT_NE(audio_, nullptr);
        ASSERT_NE(title_, nullptr);
        movie_->pi_Size = 4 * kRate;
    }

    // A media project of the material as its reader leaves it, `samples` long.
    ProjektInfo* Media(const char* name, uint32_t material, int32_t samples) {
        const std::string folder = TempFolder();
        ProjektParams w = WaveParams(name, folder.c_str(), material, 1, samples);
        return CreateProjekt(&w, CPO_NO_OVERVIEWS);
    }

    // An object of the media project on track n over [start, end) of the
    // movie, playing the media from its start; its working end is its end.
    PlayListEntry* Add(int32_t track, ProjektInfo* media, int32_t start, int32_t end) {
        return projekt_test::AddObjectOfMedia(GetTrack(movie_, track), media, start, end);
    }

    SampleInfo* Track(int32_t n) { return GetTrack(movie_, n); }

    ProjektInfo* movie_ = nullptr;
    ProjektInfo* audioMedia_ = nullptr;
    ProjektInfo* videoMedia_ = nullptr;
    ProjektInfo* pictureMedia_ = nullptr;
    ProjektInfo* titleMedia_ = nullptr;
    PlayListEntry* video_ = nullptr;
    PlayListEntry* picture_ = nullptr;
    PlayListEntry* audio_ = nullptr;
    PlayListEntry* title_ = nullptr;
    std::string wavPath_;
    std::string videoPath_;
};

}  // namespace arrangement_test
