#pragma once
// The palette effect: every pixel of a 24-bit picture is recoloured through a
// ramp of the table picture "Bitmaps/Palette.bmp" among the program's data
// (260 ramps of 768 colours, darker pixels further right in a ramp).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

inline constexpr int32_t kPaletteTableWidth = 768;
inline constexpr int32_t kPaletteTableRamps = 260;

class CPalEffect {
public:
    // Loads "<program data>/Bitmaps/<name>.bmp".
    explicit CPalEffect(const std::string& name);
    // Loads the table from a given file (tests, other tables).
    static CPalEffect FromFile(const std::string& path);
    virtual ~CPalEffect() = default;
    CPalEffect(CPalEffect&&) = default;

    bool IsLoaded() const { return loaded_; }
    // The ramp `Apply` uses; set by the owner before each use.
    void SetRamp(int32_t ramp) { ramp_ = ramp; }
    int32_t GetRamp() const { return ramp_; }
    // Recolours bottom-up 24-bit rows (width × 3 padded to 4 bytes). Nothing
    // when the table is not loaded or the ramp lies outside 0..259.
    void Apply(uint8_t* pixels, int32_t width, int32_t height) const;
    // The same through a ramp chosen by the caller (several threads may map
    // through different ramps at once).
    void ApplyRamp(uint8_t* pixels, int32_t width, int32_t height, int32_t ramp) const;
    // The ramp's 768 BGR entries (entry 767 − S is the colour of byte sum S);
    // null when the table is not loaded or the ramp lies outside 0..259.
    const uint8_t* RampEntries(int32_t ramp) const;

private:
    CPalEffect() = default;
    void Load(const std::string& path);

    bool loaded_ = false;
    std::vector<uint8_t> table_;  // 260 rows of 768 BGR pixels, the file's bottom-up order
    int32_t ramp_ = 0;
};

// The program-wide instance for "Palette": made at start-up, deleted at exit.
void CreatePaletteEffect();
void DestroyPaletteEffect();
CPalEffect* GetPaletteEffect();
// Puts another table in its place (null removes it).
void SetPaletteEffect(std::unique_ptr<CPalEffect> effect);

// Writes the program's own table picture (768 × 260, 24 bits) to `path`;
// false when the file cannot be written.
bool WritePaletteTablePicture(const std::string& path);
