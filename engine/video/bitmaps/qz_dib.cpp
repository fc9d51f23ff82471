#include "engine/video/bitmaps/qz_dib.h"

#include <fstream>
#include <vector>

#include "engine/video/bitmaps/picture_files.h"
#include "model/thumbnails/thumbnails_picture.h"
#include "platform/image/picture_file.h"

CQZ_DIB::~CQZ_DIB() { FreePackedDIB(m_block, m_size); }

bool CQZ_DIB::LoadFile(const std::string& path) {
    namespace img = vidcraft::image;
    const std::string ext = vidcraft::video::LowerExtension(path);
    img::Format wanted = img::Format::None;
    if (ext == ".jpg" || ext == ".jpeg") wanted = img::Format::Jpeg;
    if (ext == ".bmp") wanted = img::Format::Bmp;
    if (ext == ".png") wanted = img::Format::Png;
    if (wanted == img::Format::None) return false;

    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    if (img::DetectFormat(bytes) != wanted) return false;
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
