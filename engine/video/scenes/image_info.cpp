/*
 * Examines single video frames for scene changes, black pictures and letterbox bars, in 24-bit RGB
 * or packed 4:2:2. AnalyzeFrame runs the requested tests in that order, because the letterbox test
 * uses the black result. A scene change, tested on RGB only, is found by comparing colour
 * histograms with those of the previous frame's object and weighing the difference against a short
 * history. The other two tests sample brightness in rectangles that are placed once and then kept.
 * Histograms and flags add up until Reset, while the history and rectangles survive it.
 */
#include "engine/video/scenes/image_info.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "platform/base/wintypes.h"

namespace {

bool IsRgb24(const BitmapInfoHeader* h) { return h->biCompression == kBiRgb && h->biBitCount == 24; }

// The samplers read brightness at byte 2 * x of a row, so only formats that begin with a
// brightness byte fit here.
bool IsPacked422(const BitmapInfoHeader* h) {
    const uint32_t c = h->biCompression;
    return c == MAKEFOURCC('Y', 'U', 'Y', '2') || c == MAKEFOURCC('Y', 'U', 'Y', 'V') ||
           c == MAKEFOURCC('Y', 'U', 'N', 'V') || c == MAKEFOURCC('V', '4', '2', '2');
}

// Rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and the stride is 16. The
// 64-bit arithmetic also keeps the row offsets computed from it from overflowing.
int64_t Rgb24Stride(int32_t width) { return (int64_t{width} * 3 + 3) & ~int64_t{3}; }
int64_t Packed422Stride(int32_t width) { return (int64_t{width} * 2 + 3) & ~int64_t{3}; }

// The region can be read: inside the frame (a negative left or top too, which
// tiny frames give) and not wider or higher than it.
bool RegionFits(const BitmapInfoHeader* h, const ImageRect& r) {
    const int32_t width = h->biWidth, height = std::abs(h->biHeight);
    // A frame 8 pixels wide gives an example: its right-hand black region starts at 8 - 2 - 8 = -2
    // and is refused here, before a row is read.
    return r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height && r.right - r.left <= width &&
           r.bottom - r.top <= height;
}

// Converts a threshold on the 0 to 255 scale to the narrower range of video brightness, rounding
// to the nearest step. A threshold of 20 gives (20 * 220 + 128) >> 8 = 17, and with 16 added 33.
int32_t Packed422Level(float threshold, int32_t add) {
    return ((static_cast<int32_t>(std::floor(threshold)) * 220 + 128) >> 8) + add;
}

}  // namespace

CImageInfo::CImageInfo() {
    Reset();
    // The history starts at 10 instead of zero, so the first comparisons already have a usable
    // mean and a threshold of 20.
    for (int i = 0; i < 10; ++i) diffRed[i] = diffGreen[i] = diffBlue[i] = diffMean[i] = 10;
    // Has to follow Reset, which clears the mark.
    firstFrame = 1;
}

// Prepares the object for another frame. The difference history, the placed rectangles and the
// dark threshold are kept on purpose, since they carry over from frame to frame.
void CImageInfo::Reset() {
    pixelCount = 0;
    firstFrame = 0;
    flags = 0;
    std::memset(histRed, 0, sizeof histRed);
    std::memset(histGreen, 0, sizeof histGreen);
    std::memset(histBlue, 0, sizeof histBlue);
    changedRed = changedGreen = changedBlue = 0;
}

// Taking the source by value keeps the memcpy calls from overlapping, even when an object is
// copied onto itself. The difference history, flags and change marks are not taken over.
void CImageInfo::CopyFrom(CImageInfo source) {
    pixelCount = source.pixelCount;
    std::memcpy(histRed, source.histRed, sizeof histRed);
    std::memcpy(histGreen, source.histGreen, sizeof histGreen);
    std::memcpy(histBlue, source.histBlue, sizeof histBlue);
    std::memcpy(blackRegions, source.blackRegions, sizeof blackRegions);
    std::memcpy(barStrips, source.barStrips, sizeof barStrips);
    regionsPlaced_ = source.regionsPlaced_;
    stripsPlaced_ = source.stripsPlaced_;
    darkThreshold = source.darkThreshold;
    firstFrame = 0;
}

void CImageInfo::AnalyzeFrame(const BitmapInfoHeader* header, const uint8_t* bits, const CImageInfo* previous,
                              int what) {
    if (bits == nullptr) return;
    if ((what & IMAGEINFO_SCENE_CHANGE) != 0) {
        if (header == nullptr) return;
        if (IsRgb24(header) && previous != nullptr) {
            // The order matters: the histograms also set pixelCount, by which Compare divides, and
            // the evaluation needs the history that Compare has just moved on.
            BuildHistograms(header, bits);
            Compare(CImageInfo(*previous));
            EvaluateSceneChange();
        }
    }
    if (header == nullptr || (!IsRgb24(header) && !IsPacked422(header))) return;
    const int32_t width = header->biWidth, height = std::abs(header->biHeight);
    if ((what & IMAGEINFO_BLACK_FRAME) != 0) {
        // After the first frame the rectangles stay as they are, so one object should see frames
        // of one size. In a smaller frame, regions that no longer fit count as not black.
        if (firstFrame != 0 || !regionsPlaced_) PlaceBlackRegions(width, height);
        bool black = true;
        for (const ImageRect& r : blackRegions) {
            if (!DarkAndFlat(header, bits, r)) {
                black = false;
                break;
            }
        }
        if (black) flags |= IMAGEINFO_BLACK_FRAME;
    }
    if ((what & IMAGEINFO_LETTERBOX) != 0) {
        if (firstFrame != 0 || !stripsPlaced_) PlaceBarStrips(width, height);
        // A black picture counts as letterboxed without looking at the strips. Otherwise the top
        // set (strips 0 to 5) and the bottom set (6 to 11) must both be dark.
        if ((flags & IMAGEINFO_BLACK_FRAME) != 0 || (DarkStripSet(header, bits, 0) && DarkStripSet(header, bits, 6)))
            flags |= IMAGEINFO_LETTERBOX;
    }
}

void CImageInfo::BuildHistograms(const BitmapInfoHeader* h, const uint8_t* bits) {
    const int32_t width = h->biWidth, height = std::abs(h->biHeight);
    if (width <= 0 || height <= 0) return;
    const int64_t stride = Rgb24Stride(width);
    // Frames up to 180 x 144 are counted in full. Larger ones use every second pixel of every
    // second row with weight 4, so the counts still add up to the frame: 360 x 288 gives 180 * 144
    // * 4 = 103680 pixels.
    const bool every = width <= 180 && height <= 144;
    const int32_t step = every ? 1 : 2;
    const int32_t weight = every ? 1 : 4;
    const int32_t rows = every ? height : height / 2;
    const int32_t columns = every ? width : width / 2;
    // Four sets of counts taken in turn: neighbouring pixels of one colour
    // then do not wait for each other's increment of the same bin.
    int32_t counts[4][3][256] = {};
    for (int32_t y = 0; y < rows; ++y) {
        const uint8_t* p = bits + stride * y * step;
        int32_t x = 0;
        for (; x + 4 <= columns; x += 4, p += 12 * step)
            for (int k = 0; k < 4; ++k) {
                const uint8_t* q = p + 3 * step * k;
                ++counts[k][0][q[0]];
                ++counts[k][1][q[1]];
                ++counts[k][2][q[2]];
            }
        // The up to three columns left over from the groups of four.
        for (; x < columns; ++x, p += 3 * step) {
            ++counts[0][0][p[0]];
            ++counts[0][1][p[1]];
            ++counts[0][2][p[2]];
        }
    }
    for (int i = 0; i < 256; ++i) {
        // Pixels are stored as blue, green, red, so channel 0 is blue. The counts are added to
        // what is there, which is why Reset must come before the next frame.
        histBlue[i] += weight * (counts[0][0][i] + counts[1][0][i] + counts[2][0][i] + counts[3][0][i]);
        histGreen[i] += weight * (counts[0][1][i] + counts[1][1][i] + counts[2][1][i] + counts[3][1][i]);
        histRed[i] += weight * (counts[0][2][i] + counts[1][2][i] + counts[2][2][i] + counts[3][2][i]);
    }
    pixelCount = width * height;
}

void CImageInfo::Compare(const CImageInfo& previous) {
    // Without pixels there is nothing to divide by, and the history stays unshifted.
    if (pixelCount == 0) return;
    for (int32_t* d : {diffRed, diffGreen, diffBlue}) {
        // Moves the nine newer values one place up and drops the oldest. The ranges overlap, so
        // memcpy would not do.
        std::memmove(d + 1, d, 9 * sizeof(int32_t));
        d[0] = 0;
    }
    auto difference = [this](const int32_t* a, const int32_t* b) {
        int64_t sum = 0;
        for (int i = 0; i < 256; ++i) sum += std::abs(int64_t{a[i]} - b[i]);
        // Gives the share of changed pixels in percent. A pixel that changes its bin counts twice,
        // once where it left and once where it arrived, hence 50 and not 100. With 10000 of 100000
        // pixels changed the sum is 20000 and the result 10.
        return static_cast<int32_t>(sum * 50 / pixelCount);
    };
    diffRed[0] = difference(previous.histRed, histRed);
    diffGreen[0] = difference(previous.histGreen, histGreen);
    diffBlue[0] = difference(previous.histBlue, histBlue);
    diffMean[0] = (diffRed[0] + diffGreen[0] + diffBlue[0]) / 3;
    int32_t sum = 0;
    // Starts at 1, so diffMean[k] is the mean of the k frames before this one and the current
    // difference cannot raise the threshold it is judged by.
    for (int k = 1; k < 10; ++k) {
        sum += diffRed[k] + diffGreen[k] + diffBlue[k];
        diffMean[k] = sum / (3 * k);
    }
}

void CImageInfo::EvaluateSceneChange() {
    if (firstFrame != 0) return;
    // Twice the mean of the six preceding differences: a mean of 10 asks for more than 20. The
    // lower bound of 15 keeps small changes in a still scene from counting, where a mean of 4
    // would give only 8.
    int32_t threshold = 2 * diffMean[6];
    if (threshold < 15) threshold = 15;
    if (diffRed[0] > threshold) changedRed = 1;
    if (diffGreen[0] > threshold) changedGreen = 1;
    if (diffBlue[0] > threshold) changedBlue = 1;
    // At least two of the three colours must have jumped.
    if (changedRed + changedGreen + changedBlue > 1) flags |= IMAGEINFO_SCENE_CHANGE;
}

// Four corners and a tall middle column, all 8 pixels away from the frame's edge. At 640 x 480 the
// first region is 8, 8 to 168, 128 and the middle one 168, 8 to 472, 472.
void CImageInfo::PlaceBlackRegions(int32_t width, int32_t height) {
    const int32_t qw = width >> 2, qh = height >> 2;
    blackRegions[0] = {8, 8, qw + 8, qh + 8};
    blackRegions[1] = {width - qw - 8, 8, width - 8, qh + 8};
    blackRegions[2] = {qw + 8, 8, 3 * qw - 8, 4 * qh - 8};
    blackRegions[3] = {8, height - qh - 8, qw + 8, height - 8};
    blackRegions[4] = {width - qw - 8, height - qh - 8, width - 8, height - 8};
    regionsPlaced_ = true;
}

// Six strips across the top and six below them at the bottom, with gaps between them and a small
// margin to the edge. At 640 x 480, s is 106 and half is 53, so the first strip spans columns 27
// to 80, rows 8 to 32 at the top and 447 to 471 at the bottom.
void CImageInfo::PlaceBarStrips(int32_t width, int32_t height) {
    const int32_t s = width / 6, half = s / 2, quarter = half / 2;
    const int32_t band = static_cast<int32_t>(std::floor(0.05 * height));
    const int32_t topY = static_cast<int32_t>(std::floor(0.017 * height));
    const int32_t bottomY = static_cast<int32_t>(std::floor(height - 0.017 * height));
    for (int32_t i = 0; i < 6; ++i) {
        const int32_t left = (i + 1) * s - quarter - half;
        barStrips[i] = {left, topY, left + half, topY + band};
        barStrips[6 + i] = {left, bottomY - band, left + half, bottomY};
    }
    stripsPlaced_ = true;
}

// Bounds inclusive; the inclusive right column and bottom row are read only
// where the frame has them.
bool CImageInfo::DarkAndFlat(const BitmapInfoHeader* h, const uint8_t* bits, const ImageRect& r) const {
    if (h == nullptr || bits == nullptr || !RegionFits(h, r)) return false;
    const int32_t width = h->biWidth, height = std::abs(h->biHeight);
    // Only every second column and row is sampled, so about a quarter of the region's pixels enter
    // the sum. The limit is the threshold times that number, which compares the mean without a
    // division.
    const int32_t quarter = ((r.bottom - r.top) * (r.right - r.left)) / 4;
    const int32_t lastX = std::min(r.right, width - 1);
    double limit = 0.0;
    int32_t firstRow = 0, lastRow = 0;
    int64_t stride = 0;
    const bool rgb = IsRgb24(h);
    if (rgb) {
        limit = static_cast<double>(darkThreshold) * quarter;
        // RGB rows are stored from the bottom up, so the region's lower edge gives the first
        // stored row. In a frame 480 high, rows 8 to 128 become 352 to 472. The packed formats
        // below run from the top down.
        firstRow = height - r.bottom;
        lastRow = std::min(height - r.top, height - 1);
        stride = Rgb24Stride(width);
    } else if (IsPacked422(h)) {
        limit = double(Packed422Level(darkThreshold, 17)) * quarter;
        firstRow = r.top;
        lastRow = std::min(r.bottom, height - 1);
        stride = Packed422Stride(width);
    } else {
        return true;
    }
    if (firstRow > lastRow) return true;
    double n = 0, sum = 0, squares = 0, variance = 0;
    for (int32_t y = firstRow; y <= lastRow; y += 2) {
        const uint8_t* row = bits + stride * y;
        for (int32_t x = r.left; x <= lastX; x += 2) {
            // Weights blue, green and red into one brightness value. Packed formats already hold
            // it in every second byte.
            const double v = rgb ? 0.114 * row[3 * x] + 0.587 * row[3 * x + 1] + 0.299 * row[3 * x + 2] : row[2 * x];
            n += 1;
            sum += v;
            squares += v * v;
            if (n >= 2) {
                // Sample variance from running sums: the values 10 and 14 give 2 * 296 - 24 * 24 =
                // 16, divided by 2 * 1 is 8. Rounding can push the numerator slightly below zero
                // for even areas, so it is held at zero.
                const double numerator = n * squares - sum * sum;
                variance = numerator > 0 ? numerator / (n * (n - 1)) : 0.0;
            }
            // The values are never negative, so a sum above the limit cannot come back below it.
            if (sum > limit) return false;
        }
    }
    // A dark mean is not enough: dark pictures with visible detail vary more than this and are not
    // black.
    return variance <= 30.0;
}

// Bounds exclusive.
bool CImageInfo::DarkStrip(const BitmapInfoHeader* h, const uint8_t* bits, const ImageRect& r) const {
    if (h == nullptr || bits == nullptr || !RegionFits(h, r)) return false;
    const int32_t width = h->biWidth, height = std::abs(h->biHeight);
    const int32_t area = (r.bottom - r.top) * (r.right - r.left);
    if (IsRgb24(h)) {
        // The three colour bytes of a pixel are summed without weights, so the limit is three
        // times the threshold per pixel. Unlike DarkAndFlat, this reads each pixel and does not
        // ask for flatness.
        const float limit = 3.0f * static_cast<float>(area) * darkThreshold;
        const int64_t stride = Rgb24Stride(width);
        int64_t sum = 0;
        // With the lower bound excluded, picture rows 8 to 31 of a frame 480 high are the stored
        // rows 448 to 471.
        for (int32_t y = height - r.bottom; y <= height - r.top - 1; ++y) {
            const uint8_t* row = bits + stride * y;
            for (int32_t x = r.left; x < r.right; ++x) {
                sum += row[3 * x] + row[3 * x + 1] + row[3 * x + 2];
                if (static_cast<float>(sum) > limit) return false;
            }
        }
        return true;
    }
    if (IsPacked422(h)) {
        const int64_t limit = int64_t{Packed422Level(darkThreshold, 16)} * area;
        const int64_t stride = Packed422Stride(width);
        int64_t sum = 0;
        for (int32_t y = r.top; y < r.bottom; ++y) {
            const uint8_t* row = bits + stride * y;
            for (int32_t x = r.left; x < r.right; ++x) {
                sum += row[2 * x];
                if (sum > limit) return false;
            }
        }
    }
    return true;
}

// Five dark strips out of six are enough, so one bright spot in a bar does not hide it. The loop
// stops at the second bright or the fifth dark strip, and a strip that does not fit the frame
// counts as bright.
bool CImageInfo::DarkStripSet(const BitmapInfoHeader* h, const uint8_t* bits, int first) const {
    int dark = 0, bright = 0;
    for (int i = first; i < first + 6; ++i) {
        if (DarkStrip(h, bits, barStrips[i])) ++dark;
        else ++bright;
        if (bright >= 2) return false;
        if (dark >= 5) return true;
    }
    return bright <= 1;
}
