#pragma once
// GIF files through giflib: every frame as palette indices with its placement,
// timing, disposal and transparency, and the animation's loop count. Composing
// the frames onto a canvas is the caller's (the animation import has its own
// rules for it).

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/image/picture.h"

namespace vidcraft::image {

struct GifFrame {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<uint8_t> indices;             // width × height, top row first
  std::array<uint8_t, 256 * 4> palette{};   // blue, green, red, 0 per entry; unused entries black
  int palette_size = 0;                     // entries the file gave (local, else global)
  int delay_ms = 0;                         // as stored (hundredths × 10); 0 when not given
  int disposal = 0;                         // 0 none, 1 keep, 2 restore background, 3 restore previous
  bool transparent = false;
  int transparent_index = 0;
  int background_index = 0;                 // the logical screen's
};

struct GifAnimation {
  int screen_width = 0, screen_height = 0;
  int loop_count = -1;   // -1 without a NETSCAPE2.0 block, 0 for ever, else the repeat count
  std::vector<GifFrame> frames;
};

// Reads every frame. The sum of the frames' pixels is held to
// options.max_pixels; data that ends early is Status::Truncated and no frames
// are returned.
Status DecodeGif(std::span<const uint8_t> gif, const LoadOptions& options, GifAnimation& out);

// The first frame composed on the logical screen (transparent pixels show the
// background colour, or are transparent in the Bgra layouts).
Status DecodeGifPicture(std::span<const uint8_t> gif, const LoadOptions& options, Picture& out);

// Writes the frames as given, each with its own colour table (rounded up to a
// power of two entries) and a control block; a NETSCAPE2.0 block when
// loop_count is 0 or more. Frames outside the screen, indices beyond their
// palette, delays over 655.35 s and other values GIF cannot hold are
// Status::Corrupt with nothing written. Delays keep hundredths of a second.
Status EncodeGif(const GifAnimation& animation, std::vector<uint8_t>& out);

// How a picture of more colours than a GIF holds is reduced.
struct GifPaletteOptions {
  // A palette fitted to the picture (median cut, see palette.h), or the fixed
  // 6 × 6 × 6 cube (each channel to the nearest multiple of 51).
  bool adaptive = true;
  bool dither = false;  // Floyd–Steinberg error diffusion onto the palette
};

// One picture as a one-frame GIF. Pixels with alpha under 128 (Bgra layouts)
// become the transparent index. A picture of at most 256 colours (255 with
// transparency) keeps them exactly; more colours are reduced as the options
// say (the two-argument form: adaptive palette, no dithering).
Status EncodeGifPicture(const Picture& picture, const GifPaletteOptions& options, std::vector<uint8_t>& out);
Status EncodeGifPicture(const Picture& picture, std::vector<uint8_t>& out);

}  // namespace vidcraft::image
