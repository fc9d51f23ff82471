/*
 * Reads a 24-bit BMP as a table of colour ramps, keeps one program-wide instance of it, and can
 * write such a table picture itself. A pixel's new colour is found by its byte sum within one
 * ramp; the row work is done by PaletteBgrRows. A table that failed to load still gives a valid
 * object, whose Apply calls leave the picture unchanged.
 */
#include "engine/video/vfx/palette_effect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/video/vfx/palette_effect_vector.h"
#include "platform/fs/special_folders.h"

namespace {

constexpr int32_t kRowBytes = kPaletteTableWidth * 3;
// 2304 bytes a ramp is already a multiple of four, so the picture's rows have no padding and the
// table can be read in one piece.
constexpr size_t kTableBytes = size_t(kRowBytes) * kPaletteTableRamps;

uint32_t GetLE32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t GetLE16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
void PutLE32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

std::unique_ptr<CPalEffect>& ProgramPalette() {
    static std::unique_ptr<CPalEffect> instance;
    return instance;
}

}  // namespace

CPalEffect::CPalEffect(const std::string& name) {
    Load(plat::ProgramDataFolder() + "/Bitmaps/" + name + ".bmp");
}

CPalEffect CPalEffect::FromFile(const std::string& path) {
    CPalEffect effect;
    effect.Load(path);
    return effect;
}

void CPalEffect::Load(const std::string& path) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return;
    uint8_t headers[54];
    if (std::fread(headers, 1, sizeof headers, file.get()) != sizeof headers) return;
    if (headers[0] != 'B' || headers[1] != 'M') return;
    const uint32_t offset = GetLE32(headers + 10);
    const int32_t width = int32_t(GetLE32(headers + 18)), height = int32_t(GetLE32(headers + 22));
    // A top-down picture has a negative height and so is refused too.
    if (GetLE16(headers + 28) != 24 || GetLE32(headers + 30) != 0 || width != kPaletteTableWidth ||
        height != kPaletteTableRamps)
        return;
    // The last ramp stays readable past its end for the row kernel's four-byte lookups.
    std::vector<uint8_t> table(kTableBytes + vidcraft::video::vfx::vector::kPaletteRampSlack, 0);
    if (std::fseek(file.get(), long(offset), SEEK_SET) != 0) return;
    if (std::fread(table.data(), 1, kTableBytes, file.get()) != kTableBytes) return;
    // Set only after the complete read, so a short file leaves the effect unloaded.
    table_ = std::move(table);
    loaded_ = true;
}

void CPalEffect::Apply(uint8_t* pixels, int32_t width, int32_t height) const { ApplyRamp(pixels, width, height, ramp_); }

void CPalEffect::ApplyRamp(uint8_t* pixels, int32_t width, int32_t height, int32_t ramp) const {
    const uint8_t* entries = RampEntries(ramp);
    if (entries == nullptr || pixels == nullptr || width <= 0 || height <= 0) return;
    // Rows are padded to four bytes: 5 pixels take 15 bytes and a stride of 16.
    const size_t stride = (size_t(width) * 3 + 3) & ~size_t(3);
    vidcraft::video::vfx::vector::PaletteBgrRows(pixels, size_t(width), size_t(height), stride, entries);
}

const uint8_t* CPalEffect::RampEntries(int32_t ramp) const {
    if (!loaded_ || ramp < 0 || ramp >= kPaletteTableRamps) return nullptr;
    return table_.data() + size_t(ramp) * kRowBytes;
}

void CreatePaletteEffect() {
    // An instance already there stays, even one put in by SetPaletteEffect.
    if (!ProgramPalette()) ProgramPalette() = std::make_unique<CPalEffect>("Palette");
}

void DestroyPaletteEffect() { ProgramPalette().reset(); }

// The pointer stays owned here and ends with the next SetPaletteEffect or DestroyPaletteEffect.
CPalEffect* GetPaletteEffect() { return ProgramPalette().get(); }

void SetPaletteEffect(std::unique_ptr<CPalEffect> effect) { ProgramPalette() = std::move(effect); }

bool WritePaletteTablePicture(const std::string& path) {
    // Each ramp runs from white (column 2, the brightest pixel) through a
    // colour of its own to black (column 767); the hue turns once round the
    // circle over the 260 ramps, the last twenty are grey tones.
    std::vector<uint8_t> file(54 + kTableBytes, 0);
    uint8_t* h = file.data();
    h[0] = 'B';
    h[1] = 'M';
    PutLE32(h + 2, uint32_t(file.size()));
    PutLE32(h + 10, 54);
    PutLE32(h + 14, 40);
    PutLE32(h + 18, kPaletteTableWidth);
    PutLE32(h + 22, kPaletteTableRamps);
    h[26] = 1;
    h[28] = 24;
    PutLE32(h + 34, uint32_t(kTableBytes));
    for (int32_t row = 0; row < kPaletteTableRamps; ++row) {
        double rgb[3] = {0.5, 0.5, 0.5};
        if (row < 240) {
            const double hue = row / 240.0 * 6.0;
            for (int c = 0; c < 3; ++c) {
                // Each channel rises, stays full and falls over four of the six hue units, two
                // units apart from the next. Row 0 gives k = 4, 2, 0 and thus pure green; row 80
                // gives blue and row 160 red.
                const double k = std::fmod(hue + 4.0 - 2.0 * c, 6.0);  // red, green, blue phases
                rgb[c] = std::clamp(std::min(k, 4.0 - k), 0.0, 1.0);
            }
        }
        uint8_t* out = file.data() + 54 + size_t(row) * kRowBytes;
        for (int32_t col = 0; col < kPaletteTableWidth; ++col) {
            // Columns 0 and 1 would exceed 1 and are clamped, as no byte sum is above 765.
            const double level = std::clamp((767 - col) / 765.0, 0.0, 1.0);
            for (int c = 0; c < 3; ++c) {
                // Dark half: black to the colour; bright half: the colour to white.
                const double v = level < 0.5 ? rgb[c] * level * 2.0 : rgb[c] + (1.0 - rgb[c]) * (level - 0.5) * 2.0;
                out[col * 3 + (2 - c)] = uint8_t(std::lround(v * 255.0));
            }
        }
    }
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
    // The flush brings a failed write to light here, since the result of fclose is dropped.
    return f && std::fwrite(file.data(), 1, file.size(), f.get()) == file.size() && std::fflush(f.get()) == 0;
}
