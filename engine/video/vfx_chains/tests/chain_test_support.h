// Shared pieces of the plug-in chain tests: frames over exactly sized pixel
// buffers (so a read past a frame is a sanitizer report), recorded message
// boxes, and a temporary plug-in folder holding copies of the test filters.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/messages/message_box_ui.h"
#include "engine/video/vfx_chains/tests/filters/test_filter.h"
#include "engine/video/vfx_chains/video_plugin_search_settings.h"
#include "engine/video/frames/video_frame.h"

namespace chain_test_support {

// A 24-bit (or 32-bit) frame whose rows are 4-byte aligned, in a buffer of
// exactly the frame's bytes.
class TestFrame final : public IQZVideoFrame {
public:
    TestFrame(int32_t width, int32_t height, int bits = 24) {
        header_.biSize = sizeof header_;
        header_.biWidth = width;
        header_.biHeight = height;
        header_.biPlanes = 1;
        header_.biBitCount = static_cast<uint16_t>(bits);
        stride_ = ((width * bits / 8) + 3) & ~3;
        header_.biSizeImage = static_cast<uint32_t>(stride_ * height);
        pixels_.resize(static_cast<size_t>(stride_) * height);
        for (size_t i = 0; i < pixels_.size(); ++i) pixels_[i] = static_cast<uint8_t>(i * 7 + 3);
    }
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    BitmapInfoHeader* GetBitmapInfoHeader() override { return &header_; }
    uint8_t* GetBits() override { return pixels_.data(); }
    BitmapInfoHeader* GetAlphaBitmapInfoHeader() override { return nullptr; }
    uint8_t* GetAlphaBits() override { return nullptr; }
    int64_t GetSize() override { return static_cast<int64_t>(pixels_.size()); }
    HRESULT GetFormat(VideoFrameFormat*) override { return E_NOTIMPL; }
    void GetDimensions(int32_t* wh) override {
        wh[0] = header_.biWidth;
        wh[1] = header_.biHeight;
    }
    double GetAspectRatio() override { return 1.0; }
    int32_t GetRowLength() override { return header_.biWidth; }
    void GetValidRect(DibRect*) override {}
    uint32_t GetFlags() override { return 0; }
    HRESULT SetValidRect(const DibRect*) override { return E_NOTIMPL; }
    HRESULT SetFlags(uint32_t) override { return E_NOTIMPL; }

    int32_t Stride() const { return stride_; }
    std::vector<uint8_t>& Pixels() { return pixels_; }

private:
    BitmapInfoHeader header_{};
    int32_t stride_ = 0;
    std::vector<uint8_t> pixels_;
};

class RecordedBoxes final : public IMessageBoxUi {
public:
    RecordedBoxes() { SetMessageBoxUi(this); }
    ~RecordedBoxes() override { SetMessageBoxUi(nullptr); }
    int ShowPlainMessageBox(const std::string& text, const std::string&, unsigned) override {
        texts.push_back(text);
        return 1;
    }
    int ShowSkinnedMessageBox(const std::string& text, unsigned, unsigned) override {
        texts.push_back(text);
        return 1;
    }
    bool Contains(const char* part) const {
        for (const std::string& t : texts) {
            if (t.find(part) != std::string::npos) return true;
        }
        return false;
    }
    std::vector<std::string> texts;
};

// A temporary folder that is the one search folder of the plug-in settings,
// holding copies of the test filters ("<kind>.vdf").
class PluginFolder {
public:
    PluginFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vidcraft-chains-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
        ResetVideoPluginSearchSettings();
        SetVideoPluginSearchSettings({path_}, true, false);
    }
    ~PluginFolder() {
        ResetVideoPluginSearchSettings();
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    PluginFolder(const PluginFolder&) = delete;
    PluginFolder& operator=(const PluginFolder&) = delete;

    // Copies the test filter of a kind in (under another name when given); its path.
    std::string Add(const std::string& kind, const std::string& as = "") {
        const std::string target = path_ + "/" + (as.empty() ? kind + ".vdf" : as);
        std::filesystem::copy_file(std::string(TEST_FILTER_FOLDER) + "/" + kind + ".vdf", target,
                                   std::filesystem::copy_options::overwrite_existing);
        return target;
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// The report of a loaded test filter (the module stays loaded by its host);
// null when the module at `path` is not loaded.
inline TestFilterReport* ReportOf(const std::string& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) return nullptr;
    auto proc = reinterpret_cast<TestFilterReportProc>(dlsym(handle, "GetTestFilterReport"));
    dlclose(handle);
    return proc != nullptr ? proc() : nullptr;
}

}  // namespace chain_test_support
