/*
 * Draws the transport bar's artwork in code and saves it as four bitmaps, one for each button
 * state. A single table gives each control's rectangle and glyph; MakeTransportBarPicture walks it
 * and paints each piece, with plain buttons going through Button and the fader, display and bands
 * filled directly. The four pictures share one geometry and differ only in colour, so a rectangle
 * cuts out the same control from each of them. The drawing helpers all end in Put, which clips to
 * the picture.
 */
#include "app/preview/ui/transport_bar_pictures.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "app/preview/ui/band_pictures.h"
#include "platform/image/picture_file.h"

namespace fs = std::filesystem;
using vidcraft::image::Layout;
using vidcraft::image::Picture;

// The table is built on the first call and lives until the program ends, so the reference stays
// valid. The last two numbers of a piece are its width and height less one: ctrl_stop at 57, 24
// with 21, 21 covers columns 57 to 78 and rows 24 to 45, which is 22 x 22 pixels. The lowest
// pieces end in row 95, the last one that kBarArtHeight allows.
const std::vector<BarArtPiece>& TransportBarArtwork() {
    static const std::vector<BarArtPiece> pieces = {
        {"ctrl_scroll", 9, 4, 381, 13, BarGlyph::Track},
        {"ctrl_windpos1", 9, 24, 21, 21, BarGlyph::ToStart},
        {"ctrl_windreverse", 33, 24, 21, 21, BarGlyph::Rewind},
        {"ctrl_stop", 57, 24, 21, 21, BarGlyph::Stop},
        {"ctrl_windforward", 81, 24, 21, 21, BarGlyph::FastForward},
        {"ctrl_play", 105, 24, 21, 21, BarGlyph::PlayRange},
        {"ctrl_record", 129, 24, 21, 21, BarGlyph::Record},
        {"ctrl_selreverse", 153, 24, 18, 21, BarGlyph::PreviousObject},
        {"ctrl_selforward", 174, 24, 18, 21, BarGlyph::NextObject},
        {"ctrl_explorer", 195, 24, 18, 21, BarGlyph::Explorer},
        {"ctrl_jog", 217, 24, 31, 21, BarGlyph::Band},
        {"ctrl_shuttle", 251, 24, 31, 21, BarGlyph::Band},
        {"ctrl_smptestatic", 286, 24, 95, 21, BarGlyph::Display},
        {"ctrl_enhanced", 9, 50, 19, 15, BarGlyph::Minus},
        {"ctrl_gotoinpoint", 33, 50, 19, 15, BarGlyph::ToIn},
        {"ctrl_setinpoint", 55, 50, 19, 15, BarGlyph::In},
        {"ctrl_setoutpoint", 77, 50, 19, 15, BarGlyph::Out},
        {"ctrl_gotooutpoint", 99, 50, 19, 15, BarGlyph::ToOut},
        // Below the bar: the fader's thumb, and the second pictures of the two
        // pairs that share their places (one of each shown at a time): play
        // and stop, the extended switch on and off.
        {"ctrl_scroll.thumb", 57, 74, 7, 13, BarGlyph::Thumb},
        {"ctrl_playall.dibrect", 9, 74, 21, 21, BarGlyph::Play},
        {"ctrl_enhanced_normal.dibrect", 33, 74, 19, 15, BarGlyph::Plus},
        {"ctrl_explorer_arr.dibrect", 70, 74, 18, 21, BarGlyph::ExplorerArrangement},
    };
    return pieces;
}

namespace {

struct Colour {
    uint8_t r, g, b;
};

Picture Blank(int width, int height, Colour c) {
    Picture p;
    p.width = width;
    p.height = height;
    p.layout = Layout::Bgr24;
    // Rows are padded to a multiple of four bytes, as BMP rows are: 5 pixels take 15 bytes and get
    // a stride of 16, while the bar's 400 pixels take exactly 1200. The padding stays zero.
    p.stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    p.pixels.assign(p.stride * static_cast<size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = p.Row(y);
        for (int x = 0; x < width; ++x) row[x * 3] = c.b, row[x * 3 + 1] = c.g, row[x * 3 + 2] = c.r;
    }
    return p;
}

// Pixels outside the picture are dropped, so shapes may run over its border. Nothing clips to the
// piece being drawn, so a glyph that is too large would spill onto its neighbours.
void Put(Picture& p, int x, int y, Colour c) {
    if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
    uint8_t* px = p.Row(y) + static_cast<size_t>(x) * 3;
    px[0] = c.b, px[1] = c.g, px[2] = c.r;
}

// The right and bottom edges are exclusive, and an empty or reversed range draws nothing.
void Fill(Picture& p, int left, int top, int right, int bottom, Colour c) {
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) Put(p, x, y, c);
}

// A triangle pointing right (or left) inside the box, its tip at the box's centre line.
void Triangle(Picture& p, int left, int top, int size, bool right, Colour c) {
    for (int i = 0; i < size; ++i) {
        // The half height changes by one every two columns. With size 11 and pointing right it
        // runs from 5 in the first column, 11 pixels high, down to 0 at the tip.
        const int half = right ? (size - 1 - i) / 2 : i / 2;
        const int cy = top + size / 2;
        for (int y = cy - half; y <= cy + half; ++y) Put(p, left + i, y, c);
    }
}

// An outlined box, one pixel thick.
void Frame(Picture& p, int left, int top, int right, int bottom, Colour c) {
    Fill(p, left, top, right, top + 1, c);
    Fill(p, left, bottom - 1, right, bottom, c);
    Fill(p, left, top, left + 1, bottom, c);
    Fill(p, right - 1, top, right, bottom, c);
}

// A horizontal arrow along the line at `y`, from `from` to its head's tip at `to`.
void Arrow(Picture& p, int from, int to, int y, Colour c) {
    const int head = 5;
    // The order of the two ends gives the direction. Pointing right, the column `from` is part of
    // the shaft; pointing left, the shaft stops just before it.
    if (to > from) {
        Fill(p, from, y - 1, to - head + 1, y + 1, c);
        // The head takes five columns, each one pixel shorter above and below than the one before:
        // nine pixels high at to - 4 and a single pixel at `to`.
        for (int i = 0; i < head; ++i) Fill(p, to - head + 1 + i, y - (head - 1 - i), to - head + 2 + i, y + head - i, c);
    } else {
        Fill(p, to + head - 1, y - 1, from, y + 1, c);
        for (int i = 0; i < head; ++i) Fill(p, to + i, y - i, to + i + 1, y + i + 1, c);
    }
}

// A loudspeaker: its box and its cone opening to the right, in a box `size` high.
void Speaker(Picture& p, int left, int top, int size, Colour c) {
    // The box is two columns wide and three pixels high, and the cone grows from there by one
    // pixel above and below per column. With size 11 the cone has five columns and its last is 11
    // pixels high.
    const int mid = top + size / 2;
    Fill(p, left, mid - 1, left + 2, mid + 2, c);
    for (int i = 0; i < size / 2; ++i) Fill(p, left + 2 + i, mid - 1 - i, left + 3 + i, mid + 2 + i, c);
}

struct StateColours {
    Colour face, edgeLight, edgeDark, glyph;
};

// Pressed swaps the roles of the edges: its edgeLight is darker than its edgeDark, so the same
// drawing in Button looks sunken. State 0 and any number outside 1 to 3 get the standard colours.
StateColours ColoursOf(int state) {
    switch (state) {
        case 1: return {{70, 78, 96}, {40, 44, 56}, {120, 130, 150}, {240, 240, 240}};
        case 2: return {{112, 114, 118}, {130, 132, 136}, {90, 92, 96}, {150, 152, 156}};
        case 3: return {{168, 180, 204}, {220, 228, 240}, {90, 100, 120}, {16, 24, 40}};
        default: return {{128, 138, 158}, {190, 198, 214}, {70, 78, 96}, {24, 28, 36}};
    }
}

void Button(Picture& p, const BarArtPiece& piece, const StateColours& c) {
    // The extra 1 turns the table's width and height less one into exclusive edges.
    const int left = piece.x, top = piece.y, right = piece.x + piece.a + 1, bottom = piece.y + piece.b + 1;
    Fill(p, left, top, right, bottom, c.face);
    Fill(p, left, top, right, top + 1, c.edgeLight);
    Fill(p, left, top, left + 1, bottom, c.edgeLight);
    // The dark edges are drawn after the light ones and so own the two corners that they share
    // with them.
    Fill(p, left, bottom - 1, right, bottom, c.edgeDark);
    Fill(p, right - 1, top, right, bottom, c.edgeDark);
    const int w = right - left, h = bottom - top;
    // The glyph's square is half the button's shorter side and is centred. A 22 x 22 button gets
    // size 11 at an offset of 5, 5; a 20 x 16 button gets size 8 at 6, 4.
    const int size = std::min(w, h) / 2;
    const int gx = left + (w - size) / 2, gy = top + (h - size) / 2;
    const Colour g = c.glyph;
    switch (piece.glyph) {
        case BarGlyph::ToStart:
            Fill(p, gx, gy, gx + 2, gy + size, g);
            Triangle(p, gx + 2, gy, size, false, g);
            break;
        case BarGlyph::Rewind:
            // The two triangles overlap so that the pair fits the button: at size 11 they start at
            // gx - 2 and gx + 5 and end at gx + 15, which is column 20 of 22, just inside the
            // edge.
            Triangle(p, gx - size / 4, gy, size, false, g);
            Triangle(p, gx + size / 2, gy, size, false, g);
            break;
        case BarGlyph::Stop: Fill(p, gx, gy, gx + size, gy + size, g); break;
        case BarGlyph::Play: Triangle(p, gx + 1, gy, size, true, g); break;
        case BarGlyph::PlayRange:
            Triangle(p, gx + 1, gy, size, true, g);
            // One-pixel bars on both sides of the triangle set this apart from plain Play.
            Fill(p, gx - 2, gy, gx - 1, gy + size, g);
            Fill(p, gx + size + 2, gy, gx + size + 3, gy + size, g);
            break;
        case BarGlyph::FastForward:
            Triangle(p, gx - size / 4, gy, size, true, g);
            Triangle(p, gx + size / 2, gy, size, true, g);
            break;
        case BarGlyph::Record: {
            // The dot keeps this red in each state, so only the face and edges of the record
            // button change between the pictures.
            const Colour red{200, 30, 30};
            const int r = size / 2, cx = gx + r, cy = gy + r;
            for (int y = -r; y <= r; ++y)
                for (int x = -r; x <= r; ++x)
                    if (x * x + y * y <= r * r) Put(p, cx + x, cy + y, red);
            break;
        }
        case BarGlyph::Plus:
            Fill(p, gx, gy + size / 2 - 1, gx + size, gy + size / 2 + 1, g);
            Fill(p, gx + size / 2 - 1, gy, gx + size / 2 + 1, gy + size, g);
            break;
        case BarGlyph::Minus: Fill(p, gx, gy + size / 2 - 1, gx + size, gy + size / 2 + 1, g); break;
        case BarGlyph::In:
        case BarGlyph::ToIn:
            // A bracket open to the right marks the in point. The variant for going there adds a
            // triangle whose tip starts where the bracket's arms end.
            Fill(p, gx, gy, gx + 2, gy + size, g);
            Fill(p, gx, gy, gx + size / 2, gy + 2, g);
            Fill(p, gx, gy + size - 2, gx + size / 2, gy + size, g);
            if (piece.glyph == BarGlyph::ToIn) Triangle(p, gx + size / 2, gy, size, false, g);
            break;
        case BarGlyph::Out:
        case BarGlyph::ToOut:
            // The bracket of the in point mirrored, open to the left, with its triangle pointing
            // right.
            Fill(p, gx + size - 2, gy, gx + size, gy + size, g);
            Fill(p, gx + size / 2, gy, gx + size, gy + 2, g);
            Fill(p, gx + size / 2, gy + size - 2, gx + size, gy + size, g);
            if (piece.glyph == BarGlyph::ToOut) Triangle(p, gx, gy, size, true, g);
            break;
        case BarGlyph::PreviousObject:
        case BarGlyph::NextObject: {
            // An arrow onto an object's edge: the object's block beyond the bar.
            const bool next = piece.glyph == BarGlyph::NextObject;
            const int cy = top + h / 2, box = 4;
            // The bar sits where the 4-pixel block still fits between it and the button's edge.
            // For next on a 19-pixel button it is at left + 10, the block covers left + 11 to left
            // + 14, and the arrow's tip stops at left + 8, right before the two-pixel bar.
            const int bar = next ? right - 5 - box : left + 5 + box;
            Fill(p, bar - 1, top + 3, bar + 1, bottom - 3, g);
            if (next) {
                Frame(p, bar + 1, cy - 3, bar + 1 + box, cy + 4, g);
                Arrow(p, left + 3, bar - 2, cy, g);
            } else {
                Frame(p, bar - 1 - box, cy - 3, bar - 1, cy + 4, g);
                Arrow(p, right - 4, bar + 1, cy, g);
            }
            break;
        }
        case BarGlyph::Explorer:
        case BarGlyph::ExplorerArrangement: {
            // The speaker is 8 pixels smaller than the button's shorter side and starts 3 pixels
            // in. On the 19 x 22 explorer button that gives size 11, with its cone ending at sx +
            // 6 and what stands in front of it beginning at sx + 8.
            const int s = std::min(w, h) - 8, sx = left + 3, sy = top + (h - s) / 2;
            Speaker(p, sx, sy, s, g);
            if (piece.glyph == BarGlyph::Explorer) {
                // Two waves in front of the cone.
                Fill(p, sx + s / 2 + 3, sy + s / 2 - 2, sx + s / 2 + 4, sy + s / 2 + 3, g);
                Fill(p, sx + s / 2 + 6, sy + s / 2 - 4, sx + s / 2 + 7, sy + s / 2 + 5, g);
            } else {
                // The arrangement's track lines in front of the cone.
                for (int i = -3; i <= 3; i += 3) Fill(p, sx + s / 2 + 3, sy + s / 2 + i, right - 3, sy + s / 2 + i + 1, g);
            }
            break;
        }
        default: break;
    }
}

}  // namespace

// Paints the whole bar in one state. The pieces do not overlap, so their order in the table does
// not affect the result.
Picture MakeTransportBarPicture(int state) {
    const StateColours c = ColoursOf(state);
    Picture p = Blank(kBarArtWidth, kBarArtHeight, Colour{48, 48, 48});
    for (const BarArtPiece& piece : TransportBarArtwork()) {
        const int left = piece.x, top = piece.y, right = piece.x + piece.a + 1, bottom = piece.y + piece.b + 1;
        switch (piece.glyph) {
            case BarGlyph::Track: {
                // A groove along the middle of the fader's area.
                Fill(p, left, top, right, bottom, Colour{48, 48, 48});
                const int mid = (top + bottom) / 2;
                // The fader's area spans rows 4 to 17, so mid is 11: the dark groove fills rows 9
                // to 12 and a light line below it in row 13 gives it depth.
                Fill(p, left, mid - 2, right, mid + 2, Colour{24, 24, 24});
                Fill(p, left, mid + 2, right, mid + 3, Colour{90, 90, 90});
                break;
            }
            case BarGlyph::Thumb:
                // The thumb looks the same in each state except disabled, where it turns grey; the
                // line below marks its centre.
                Fill(p, left, top, right, bottom, state == 2 ? Colour{120, 120, 120} : Colour{220, 224, 232});
                Fill(p, left + (right - left) / 2, top, left + (right - left) / 2 + 1, bottom, Colour{60, 60, 60});
                break;
            case BarGlyph::Display:
                Fill(p, left, top, right, bottom, Colour{12, 20, 16});
                Fill(p, left, top, right, top + 1, Colour{70, 78, 96});
                break;
            // Jog and shuttle get a plain field without a glyph. Its colour is the state's dark
            // edge, so it changes between the pictures too.
            case BarGlyph::Band: Fill(p, left, top, right, bottom, c.edgeDark); break;
            default: Button(p, piece, c); break;
        }
    }
    return p;
}

// Stops at the first failure, and pictures written before it stay on disk. The error pointer may
// be null when a picture cannot be saved.
bool WriteTransportBarPictures(const std::string& dataFolder, std::string* error) {
    const std::string made = MakeNewtrakoFolder(dataFolder, error);
    if (made.empty()) return false;
    const fs::path folder = made;
    // The position in this array is the state passed to MakeTransportBarPicture, so the order must
    // stay standard, pressed, disabled, under the pointer. The names must also match the picture
    // paths in the header.
    const char* names[4] = {"vovev_standard.bmp", "vovev_down.bmp", "vovev_disabled.bmp", "vovev_highlighted.bmp"};
    for (int state = 0; state < 4; ++state) {
        const std::string path = (folder / names[state]).string();
        if (vidcraft::image::SaveBmpFile(path, MakeTransportBarPicture(state)) != vidcraft::image::Status::Ok) {
            if (error != nullptr) *error = "cannot write " + path;
            return false;
        }
    }
    return true;
}
