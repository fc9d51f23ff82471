// Title presets (".tpt"): read from memory and through the file loader; a
// preset that reads writes back to bytes that read to the same preset, and
// those bytes are stable. Nothing read is longer than the input.

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/video/title_editing/title_presets.h"
#include "engine/video/frames/engine_traces.h"
#include "engine/video/frames/video_allocator.h"
#include "fuzz/fuzz_target.h"

namespace fuzz_title_preset {

namespace {

bool SamePreset(const CTitlePreset& a, const CTitlePreset& b) {
    return TitlePresetBytes(a) == TitlePresetBytes(b) && a.m_strPath.str() == b.m_strPath.str();
}

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        SetVideoEngineTraceSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CTitlePreset preset;
    try {
        ReadTitlePresetBytes(bytes, preset);
    } catch (const CArchiveException&) {
        return 0;  // damaged: refused
    }
    if (preset.m_nRtfLength > size || static_cast<size_t>(preset.m_strText.GetLength()) > size) std::abort();
    if ((preset.m_nTextFlags & ~0xF7u) != 0 || preset.m_nVersion >= 30) std::abort();
    const std::string written = TitlePresetBytes(preset);
    CTitlePreset back;
    ReadTitlePresetBytes(written, back);
    if (!SamePreset(back, preset) || TitlePresetBytes(back) != written) std::abort();

    // The file loader reads the same preset from a file of the same bytes.
    const std::string path = fuzz::WriteTempFile("fuzz.tpt", data, size);
    try {
        CTitlePreset& loaded = LoadTitlePresetFile(path);
        preset.m_strPath = path;
        if (!SamePreset(loaded, preset)) std::abort();
    } catch (const CException&) {
        std::abort();  // the bytes read from memory
    }
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    std::vector<std::string> seeds;
    CTitlePreset p;
    p.SetTextFlags(0x21);
    p.m_dPosX = 0.25;
    p.m_dPosY = 0.75;
    p.SetBackground(0xFFFFFF);
    p.SetShadow(1);
    p.m_nShadowColor = 0x123456;
    p.SetShadowX(-3);
    p.SetShadowY(4);
    p.SetBorder(1);
    p.SetBorderWidth(3);
    p.SetDepth(1);
    p.SetDepthX(6);
    p.SetDepthY(-2);
    p.SetHighResolution(1);
    p.m_strText = "Titel \xC3\xBC";
    p.SetRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs48 Title\\par line}", 0);
    seeds.push_back(TitlePresetBytes(p));
    p.SetVersion(11);
    p.m_strText = std::string(300, 't');  // the 16-bit length form
    seeds.push_back(TitlePresetBytes(p));
    p.SetVersion(0);
    p.FreeRtf();
    const std::string old = TitlePresetBytes(p);
    seeds.push_back(old.substr(0, old.size() - 4));  // an older file without rich text
    return seeds;
}

}  // namespace fuzz_title_preset

VIDCRAFT_FUZZ_TARGET(title_preset)
