#include "engine/video/bitmaps/mem_jpeg_buffers.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include <jerror.h>

namespace vidcraft::video {

namespace {

constexpr int64_t kHeaderBytes = 40;

bool HasPackedRows(uint32_t compression) {
    return compression == 0 || compression == kBiBitfields || compression == MemJpegCode('R', 'G', 'B', 'A') ||
           compression == MemJpegCode('Y', 'U', 'Y', '2') || compression == MemJpegCode('Y', 'U', 'Y', 'V') ||
           compression == MemJpegCode('Y', 'U', 'N', 'V') || compression == MemJpegCode('V', '4', '2', '2');
}

int64_t RowLength(int64_t width, int64_t bitCount) { return width > 0 ? ((bitCount * width + 31) / 8) & ~int64_t{3} : 0; }

int64_t Magnitude(int32_t v) { return v < 0 ? -int64_t{v} : int64_t{v}; }

}  // namespace

// ---- compressed output ----

void MemJpegDestination::Free() {
    delete[] buffer;
    buffer = nullptr;
    capacity = length = 0;
    state = kIdle;
}

bool MemJpegDestination::Replace(int64_t size, int64_t keep) {
    auto* block = new (std::nothrow) uint8_t[static_cast<size_t>(size)];
    if (block == nullptr) return false;
    if (buffer != nullptr && keep > 0) std::memcpy(block, buffer, static_cast<size_t>(keep));
    delete[] buffer;
    buffer = block;
    capacity = static_cast<int32_t>(size);
    return true;
}

int32_t MemJpegDestination::FillDestinationManager(jpeg_destination_mgr* manager) {
    manager->next_output_byte = buffer;
    manager->free_in_buffer = static_cast<size_t>(capacity);
    manager->init_destination = Init;
    manager->empty_output_buffer = Empty;
    manager->term_destination = Term;
    return 1;
}

int32_t MemJpegDestination::GetData(uint8_t** data, int32_t* outLength) const {
    if (buffer == nullptr) return 0;
    *data = buffer;
    *outLength = length;
    // Bytes of a compression that ended through the error exit are no picture.
    return length > 0 && state == kFinished ? 1 : 0;
}

void MemJpegDestination::Init(j_compress_ptr cinfo) {
    auto* self = static_cast<MemJpegDestination*>(cinfo->client_data);
    if (self == nullptr) ERREXIT(cinfo, JERR_BUFFER_SIZE);
    // Nothing of an earlier picture counts once a new one has started.
    self->length = 0;
    self->state = kCompressing;
    if (self->reserve < 0) ERREXIT(cinfo, JERR_BUFFER_SIZE);
    // The raw picture's size: what a compressed picture normally stays within.
    const int64_t needed = int64_t{cinfo->image_width} * cinfo->image_height * 3 + self->reserve;
    if (needed > INT32_MAX) ERREXIT1(cinfo, JERR_IMAGE_TOO_BIG, cinfo->image_width);
    if (self->capacity < needed) {
        // The caller's header in the reserve moves with the block.
        if (!self->Replace(needed, std::min<int64_t>(self->capacity, self->reserve)))
            ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
    }
    cinfo->dest->next_output_byte = self->buffer + self->reserve;
    cinfo->dest->free_in_buffer = static_cast<size_t>(self->capacity - self->reserve);
}

boolean MemJpegDestination::Empty(j_compress_ptr cinfo) {
    auto* self = static_cast<MemJpegDestination*>(cinfo->client_data);
    if (self == nullptr) ERREXIT(cinfo, JERR_BUFFER_SIZE);
    // The block is full: a picture that compressed worse than raw (noise at
    // high quality). Twice the room, everything written so far kept. The
    // library calls this with the whole block written and its own copy of
    // the output position, so the manager's position is not to be trusted.
    const int64_t used = self->capacity;
    self->length = static_cast<int32_t>(used);
    const int64_t grown = std::min<int64_t>(int64_t{self->capacity} * 2, INT32_MAX);
    if (grown <= used) ERREXIT1(cinfo, JERR_IMAGE_TOO_BIG, cinfo->image_width);
    if (!self->Replace(grown, used)) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 1);
    cinfo->dest->next_output_byte = self->buffer + used;
    cinfo->dest->free_in_buffer = static_cast<size_t>(self->capacity - used);
    return TRUE;
}

void MemJpegDestination::Term(j_compress_ptr cinfo) {
    auto* self = static_cast<MemJpegDestination*>(cinfo->client_data);
    if (self == nullptr) ERREXIT(cinfo, JERR_BUFFER_SIZE);
    self->length = static_cast<int32_t>(cinfo->dest->next_output_byte - self->buffer);
    self->state = kFinished;
}

// ---- compressed input and the decoded picture ----

void MemJpegPicture::Free() {
    data = nullptr;
    dataLength = startOffset = 0;
    delete[] picture;
    picture = nullptr;
    pictureCapacity = pictureWidth = pictureHeight = 0;
    sourceSet = 0;
}

int32_t MemJpegPicture::SetSource(const uint8_t* bytes, int32_t count, int32_t offset) {
    data = bytes;
    dataLength = count;
    startOffset = offset;
    if (bytes == nullptr) return 0;
    sourceSet = 1;
    return 1;
}

int32_t MemJpegPicture::FillSourceManager(jpeg_source_mgr* manager) {
    manager->init_source = Init;
    manager->fill_input_buffer = Fill;
    manager->skip_input_data = Skip;
    manager->resync_to_restart = jpeg_resync_to_restart;
    manager->term_source = Term;
    manager->next_input_byte = nullptr;
    manager->bytes_in_buffer = 0;
    return 1;
}

void MemJpegPicture::Init(j_decompress_ptr cinfo) {
    auto* self = static_cast<MemJpegPicture*>(cinfo->client_data);
    if (self == nullptr) ERREXIT(cinfo, JERR_BUFFER_SIZE);
    // A start beyond the data, or a negative length, leaves nothing to read:
    // the decompressor then meets the end marker and stops.
    const int64_t length = self->data != nullptr ? std::max(self->dataLength, 0) : 0;
    const int64_t start = std::clamp<int64_t>(self->startOffset, 0, length);
    cinfo->src->next_input_byte = self->data != nullptr ? self->data + start : self->endMarker;
    cinfo->src->bytes_in_buffer = static_cast<size_t>(length - start);
    self->skipped = 0;
}

boolean MemJpegPicture::Fill(j_decompress_ptr cinfo) {
    auto* self = static_cast<MemJpegPicture*>(cinfo->client_data);
    if (self == nullptr) return FALSE;
    // All the data was handed over when the source started, so the library
    // asks again only once it has read everything: the data ended early, and
    // an end-of-image marker finishes the picture with what was there. (The
    // manager's byte count may be stale here: the library reads through its
    // own copies, so "bytes left" there would hand the same bytes over again
    // and again.)
    WARNMS(cinfo, JWRN_JPEG_EOF);
    cinfo->src->next_input_byte = self->endMarker;
    cinfo->src->bytes_in_buffer = sizeof self->endMarker;
    return TRUE;
}

void MemJpegPicture::Skip(j_decompress_ptr cinfo, long count) {
    auto* self = static_cast<MemJpegPicture*>(cinfo->client_data);
    if (count <= 0) return;
    const size_t step = std::min(static_cast<size_t>(count), cinfo->src->bytes_in_buffer);
    cinfo->src->next_input_byte += step;
    cinfo->src->bytes_in_buffer -= step;
    if (self != nullptr) self->skipped = static_cast<int32_t>(std::min<int64_t>(int64_t{self->skipped} + count, INT32_MAX));
}

void MemJpegPicture::Term(j_decompress_ptr cinfo) {
    auto* self = static_cast<MemJpegPicture*>(cinfo->client_data);
    if (self == nullptr) return;
    self->data = nullptr;
    self->dataLength = 0;
    self->skipped = 0;
}

int32_t MemJpegPicture::AllocatePicture(int32_t width, int32_t height, uint32_t compression, uint16_t bitCount,
                                        uint32_t minimumImageSize) {
    if (bitCount == 0 || bitCount > 32) return 0;
    const int64_t rows = Magnitude(height);
    if (width > 0 && static_cast<uint64_t>(width) * static_cast<uint64_t>(rows) > kMemJpegPictureMaxPixels) return 0;
    const int64_t image = RowLength(width, bitCount) * rows;
    int64_t extra = 0;
    if (compression == kBiRgb)
        extra = bitCount < 16 ? (int64_t{1} << bitCount) * 4 : 0;
    else if (compression == kBiBitfields)
        extra = 12;
    else if (compression == MemJpegCode('R', 'G', 'B', 'A'))
        extra = 16;
    const int64_t need = kHeaderBytes + extra + std::max<int64_t>(image, minimumImageSize);
    if (need > INT32_MAX) return 0;
    if (need > pictureCapacity) {
        auto* block = new (std::nothrow) uint8_t[static_cast<size_t>(need)];
        if (block == nullptr) return 0;
        delete[] picture;
        picture = block;
        pictureCapacity = static_cast<int32_t>(need);
    }
    BitmapInfoHeader header{};
    header.biSize = kHeaderBytes;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = bitCount;
    header.biCompression = compression;
    header.biSizeImage = static_cast<uint32_t>(image);
    std::memcpy(picture, &header, sizeof header);
    pictureWidth = width;
    pictureHeight = height;
    return 1;
}

uint8_t* MemJpegPicture::GetRowPointer(int32_t row) const {
    if (picture == nullptr) return nullptr;
    BitmapInfoHeader header;
    std::memcpy(&header, picture, sizeof header);
    uint8_t* pixels = picture + kHeaderBytes;
    // Planar pictures: the planes follow one another from the first byte.
    if (!HasPackedRows(header.biCompression)) return pixels;
    if (row < 0 || row >= Magnitude(header.biHeight)) return nullptr;
    return pixels + RowLength(header.biWidth, header.biBitCount) * row;
}

}  // namespace vidcraft::video
