#include "engine/video/bitmaps/qz_dib.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/video/bitmaps/picture_files.h"
#include "model/thumbnails/thumbnails_picture.h"
#include "platform/image/jpeg.h"
#include "platform/image/picture_file.h"

CQZ_DIB::~CQZ_DIB() {
    FreePackedDIB(m_block, m_size);
    FreePackedDIB(m_spare, m_spareSize);
}

bool CQZ_DIB::LoadFile(const std::string& path) {
    namespace img = vidcraft::image;
    const std::string ext = vidcraft::video::LowerExtension(path);
    img::Format wanted = img::Format::None;
    if (ext == ".jpg" || ext == ".jpeg") wanted = img::Format::Jpeg;
    if (ext == ".bmp") wanted = img::Format::Bmp;
    if (ext == ".png") wanted = img::Format::Png;
    if (wanted == img::Format::None) return false;

    bool read = false;
    const std::vector<uint8_t> bytes = img::ReadWholeFile(path, &read);
    if (!read) return false;
    if (img::DetectFormat(bytes) != wanted) return false;
    if (wanted == img::Format::Jpeg) {
        // Straight into the bitmap's rows: no picture of its own and no copy.
        void* block = nullptr;
        int64_t size = 0;
        const img::Status status =
            img::DecodeJpegIntoRows(bytes, img::LoadOptions{}, [&](int width, int height, size_t& stride) -> uint8_t* {
                const auto* spare = static_cast<const BitmapInfoHeader*>(m_spare);
                if (spare != nullptr && spare->biWidth == width && spare->biHeight == height) {
                    block = m_spare;  // a picture of the same size as the one before: its block again
                    size = m_spareSize;
                    m_spare = nullptr;
                } else {
                    block = CreatePackedDIB(width, height, 24, kThumbnailMemType, &size);
                }
                if (block == nullptr) return nullptr;
                stride = static_cast<size_t>(DibRowBytes(width, 24));
                return DibPixels(block);
            });
        if (status != img::Status::Ok) {
            FreePackedDIB(block, size);
            return false;
        }
        // The decoder leaves the rows' padding alone.
        const BitmapInfoHeader* header = static_cast<const BitmapInfoHeader*>(block);
        const int64_t stride = DibRowBytes(header->biWidth, 24), used = int64_t{header->biWidth} * 3;
        if (stride > used) {
            uint8_t* bits = DibPixels(block);
            for (int32_t y = 0; y < std::abs(header->biHeight); ++y)
                std::memset(bits + y * stride + used, 0, static_cast<size_t>(stride - used));
        }
        FreePackedDIB(m_spare, m_spareSize);
        m_spare = m_block;  // kept for the next picture of its size
        m_spareSize = m_size;
        m_block = block;
        m_size = size;
        return true;
    }
    img::Picture picture;
    if (img::DecodePicture(bytes, img::LoadOptions{}, picture) != img::Status::Ok) return false;

    int64_t size = 0;
    void* block = PictureToPackedDib(picture, &size);
    if (block == nullptr) return false;
    FreePackedDIB(m_block, m_size);
    m_block = block;
    m_size = size;
    return true;
}

bool CQZ_DIB::Create(int32_t width, int32_t height) {
    int64_t size = 0;
    void* block = CreatePackedDIB(width, height, 24, kThumbnailMemType, &size);  // black
    if (block == nullptr) return false;
    FreePackedDIB(m_block, m_size);
    m_block = block;
    m_size = size;
    return true;
}

void CQZ_DIB::Fill(uint32_t colour) {
    if (m_block == nullptr || Header()->biBitCount != 24) return;
    const int64_t stride = DibRowBytes(Width(), 24);
    uint8_t* bits = DibPixels(m_block);
    const uint8_t bgr[3] = {static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                            static_cast<uint8_t>(colour)};
    for (int32_t y = 0; y < std::abs(Height()); ++y) {
        uint8_t* row = bits + y * stride;
        for (int32_t x = 0; x < Width(); ++x) std::memcpy(row + 3 * x, bgr, 3);
    }
}

bool CQZ_DIB::StretchFrom(const CQZ_DIB& source, const DibRect& sourceRect, const DibRect& targetRect) {
    if (m_block == nullptr || source.m_block == nullptr) return false;
    return StretchCopyDIBRect(source.m_block, source.m_size, sourceRect, m_block, m_size, targetRect);
}
