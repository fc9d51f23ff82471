#pragma once
// The time code burnt into the preview (overlay bit 0, "TimeWindowFlags" of
// the "Colors" settings). Eleven glyphs, the digits and the colon (which
// stands for every other character), are drawn once with the system's text
// output at a size that follows the frame, cropped to a common height, and
// blended into each painted frame in the "TimeWindowFont" colour over a
// "TimeWindowBack" box (no box with flag bit 1). The code sits at the
// bottom, at the top with bit 2, in the middle with bit 3.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/video/frames/video_allocator.h"

struct ProjektInfo;

// Draws the project's position into the frame, made writeable first (the
// reference may be replaced by a copy from the pool). 0 once the frame is
// writeable, whatever the drawing gave; E_FAIL (traced) without project or
// when the frame cannot be made writeable.
int32_t DrawTime(IQZVideoFrame** frame, IQZVideoAllocator* pool, ProjektInfo* project, int32_t position);

class CVideoTimeDisplay {
public:
    static constexpr int kGlyphCount = 11;

    ~CVideoTimeDisplay() { ReleaseGlyphs(); }

    // The drawing into a 24- or 32-bit frame: E_INVALIDARG for a missing
    // header, pixels or project or another depth; 1 when the display is off;
    // E_FAIL without glyphs or when the text is wider than the frame.
    HRESULT Draw(const BitmapInfoHeader* header, uint8_t* pixels, IQZVideoAllocator* pool, ProjektInfo* project,
                 int32_t position);
    // Glyphs for frames of the size (made again when the size changes).
    HRESULT EnsureGlyphs(IQZVideoAllocator* pool, int32_t width, int32_t height);
    HRESULT CreateAlphaBitmaps(IQZVideoAllocator* pool, int32_t fontWidth, int32_t fontHeight);
    void TrimGlyphs(IQZVideoAllocator* pool);
    void ReleaseGlyphs();

    int32_t GetTextWidth(const std::string& text) const;
    int32_t GetGlyphHeight() const;
    // The glyph of a character: 0-9 for the digits, 10 (the colon) for the rest.
    static int GlyphIndex(char c) { return c >= '0' && c <= '9' ? c - '0' : 10; }
    IQZVideoFrame* Glyph(int index) const { return index >= 0 && index < kGlyphCount ? glyphs_[index] : nullptr; }

private:
    // The lit pixels of each glyph, for blending without visiting the dark ones.
    struct Ink {
        uint16_t x, y;
        uint8_t coverage;
    };
    void TrimGlyphSet(IQZVideoAllocator* pool);
    void CollectInk();
    // Each glyph blended over the box colour, 24-bit rows from the top.
    void PaintGlyphs(uint32_t font, uint32_t back);

    int32_t width_ = 0;
    int32_t height_ = 0;
    IQZVideoFrame* glyphs_[kGlyphCount] = {};
    std::vector<Ink> ink_[kGlyphCount];
    std::vector<uint8_t> painted_[kGlyphCount];
    uint32_t paintedFont_ = 0, paintedBack_ = 0;
    bool paintedValid_ = false;
};

// The program's one time display (its glyphs live until ReleaseGlyphs or exit).
CVideoTimeDisplay& VideoTimeDisplay();
// The face of the time code (a preview setting; "Arial" by default).
void SetTimeDisplayFaceName(const std::string& face);
