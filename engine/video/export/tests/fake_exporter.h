/*
 * Stores what an export run passes in, so that a test can compare it with what was sent. Samples
 * gather in one vector, whose length divided by the channel count is the frame position the next
 * audio buffer has to match. That channel count comes from format, which SetSource and InitWriter
 * can both replace, so those calls belong before the first buffer.
 */
#pragma once
// An exporter for the tests of the export dialogs and the export driver: it
// keeps what it is handed, names itself, and counts the objects alive.

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "engine/video/export/video_export.h"

namespace fake_export {

inline std::atomic<int> g_alive{0};

class FakeExporter final : public VideoExport {
public:
    explicit FakeExporter(std::string name) : name_(std::move(name)) { ++g_alive; }

    HRESULT SetSource(const void* source, uint32_t size, uint32_t option, uint32_t, PrivateBlockDescriptor*) override {
        if (source == nullptr && option == 0) return settingsAnswer;
        // A wave format is recognised by its byte count alone; a block of another size is accepted
        // and leaves format unchanged.
        if (size == sizeof(AudioWaveFormat)) std::memcpy(&format, source, sizeof format);
        return S_OK;
    }
    HRESULT GetSubObjects(void* list, uint32_t) override {
        if (list != nullptr) std::memcpy(&handed, list, sizeof handed);
        return S_OK;
    }
    HRESULT GetExportInfo(MediaFormatInfo* info, PrivateBlockDescriptor*) override {
        if (info == nullptr) return E_POINTER;
        // Read before the memset, which wipes the request along with the rest of the record.
        const uint32_t asked = RequestedFormatGroups(*info);
        std::memset(info, 0, sizeof *info);
        info->size = sizeof *info;
        info->mask = asked & (kFormatGroupAudio | kFormatGroupDescription);
        // The last byte is left out and stays zero from the memset, so a long name is cut but
        // still terminated.
        std::strncpy(info->description, name_.c_str(), sizeof info->description - 1);
        SetFormatInfoAudio(info, format);
        return S_OK;
    }
    HRESULT InitWriter(const char* fileName, const BITMAPINFOHEADER*, int64_t, const AudioWaveFormat* f,
                       uint32_t flags) override {
        opened = fileName != nullptr ? fileName : "";
        if (f != nullptr) format = *f;
        initFlags = flags;
        return initAnswer;
    }
    HRESULT CloseWriter() override {
        ++closed;
        return S_OK;
    }
    HRESULT WriteVideoFrame(uint32_t, int64_t, const void*, uint32_t*, uint32_t) override { return S_OK; }
    HRESULT WriteAudioBuffer(uint32_t, int64_t position, const void* data, uint32_t frames, uint32_t* written,
                             uint32_t) override {
        // With a limit of 1000 and 900 frames held, 100 more pass and 101 fail before a sample is
        // stored; a negative limit turns this off.
        if (failAfterFrames >= 0 && static_cast<int64_t>(samples.size() / format.channels) + frames > failAfterFrames)
            return E_FAIL;
        if (position != static_cast<int64_t>(samples.size() / format.channels)) positionsInOrder = false;
        const auto* s = static_cast<const int16_t*>(data);
        samples.insert(samples.end(), s, s + static_cast<size_t>(frames) * format.channels);
        // Reported in bytes, two for each sample: 100 stereo frames give 400.
        if (written != nullptr) *written = frames * format.channels * 2;
        return S_OK;
    }

    AudioWaveFormat format{1, 2, 44100, 176400, 4, 16, 0};
    AudioWaveFormat handed{};
    HRESULT settingsAnswer = S_OK;
    HRESULT initAnswer = S_OK;
    std::string opened;
    uint32_t initFlags = 0;
    int closed = 0;
    int64_t failAfterFrames = -1;
    bool positionsInOrder = true;
    std::vector<int16_t> samples;

private:
    ~FakeExporter() override { --g_alive; }
    std::string name_;
};

}  // namespace fake_export
