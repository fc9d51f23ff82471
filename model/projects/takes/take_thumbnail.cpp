// Take pictures: taken from the object's media, scaled to the browser's
// thumbnail size and written ahead of the take's header.

#include "model/projects/takes/take_thumbnail.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "core/config/program_folders.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/object_queries.h"
#include "model/projects/companions/video_description_file.h"
#include "model/records/file_fields.h"
#include "model/thumbnails/thumbnails_dib.h"
#include "model/thumbnails/thumbnails_picture.h"
#include "model/thumbnails/thumbnails_services.h"

namespace {

// Builds an object's small picture and stores it in the take being written. The object's material
// flags choose the source: a frame from the video reader, the shared title picture or a JPEG
// belonging to the audio. Whatever the source, the bitmap passes through one scaling step that
// gives a single buffer, header first and pixels directly behind. The writer splits that buffer at
// the header's size into two chunks. An empty buffer stands for "no picture" at every stage and is
// no error to the writer.
bool IsFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// A packed bitmap (header, then pixels) scaled to the thumbnail size.
std::vector<uint8_t> Scaled(const BitmapInfoHeader* header, const uint8_t* pixels) {
    int64_t size = 0;
    void* block = ResizePackedDIB(header, pixels, kTakeThumbnailWidth, kTakeThumbnailHeight, false, &size);
    std::vector<uint8_t> out;
    if (block != nullptr) {
        const auto* h = static_cast<const BitmapInfoHeader*>(block);
        const int64_t bytes = DibImageBytes(h->biWidth, h->biHeight, h->biBitCount);
        out.resize(sizeof(BitmapInfoHeader) + static_cast<size_t>(bytes));
        std::memcpy(out.data(), h, sizeof(BitmapInfoHeader));
        std::memcpy(out.data() + sizeof(BitmapInfoHeader), DibPixels(block), static_cast<size_t>(bytes));
        FreePackedDIB(block, size);
    } else if (header->biWidth == kTakeThumbnailWidth && header->biHeight == kTakeThumbnailHeight &&
               header->biBitCount == 24) {
        const int64_t bytes = DibImageBytes(kTakeThumbnailWidth, kTakeThumbnailHeight, 24);
        out.resize(sizeof(BitmapInfoHeader) + static_cast<size_t>(bytes));
        std::memcpy(out.data(), header, sizeof(BitmapInfoHeader));
        std::memcpy(out.data() + sizeof(BitmapInfoHeader), pixels, static_cast<size_t>(bytes));
    }
    if (!out.empty()) {
        auto* h = reinterpret_cast<BitmapInfoHeader*>(out.data());
        // Only the header and the pixels were copied, so the header must announce no colour table.
        // The image size follows from the buffer: 48 x 3 x 36 = 5184 bytes at 24 bits.
        h->biSize = sizeof(BitmapInfoHeader);
        h->biClrUsed = 0;
        h->biSizeImage = static_cast<uint32_t>(out.size() - sizeof(BitmapInfoHeader));
    }
    return out;
}

std::vector<uint8_t> PictureFile(const std::string& path) {
    if (!IsFile(path)) return {};
    void* colour = nullptr;
    int64_t size = 0;
    uint32_t flags = LOADPIC_QUIET_OPEN;
    if (!LoadPictureAsDIB(&colour, &size, nullptr, nullptr, path.c_str(), &flags) || colour == nullptr) return {};
    std::vector<uint8_t> out = Scaled(static_cast<const BitmapInfoHeader*>(colour), DibPixels(colour));
    FreePackedDIB(colour, size);
    return out;
}

// The frame at the object's start (plus 1 ms) from the program's video reader.
std::vector<uint8_t> VideoFrame(const PlayListEntry* ple, const std::string& path) {
    std::unique_ptr<IThumbnailVideoReader> reader = ThumbnailServices().OpenVideoReader(path, VideoReaderArguments{});
    if (reader == nullptr || !reader->Start()) return {};
    const int32_t rate = ple->ple_SampleInfo != nullptr ? ple->ple_SampleInfo->si_Rate : 0;
    // Widened before multiplying, so that a late start does not overflow 32 bits. 200 samples at
    // 8000 Hz give 25 + 1 = 26 ms; without a known rate the frame at 1 ms is taken.
    const int64_t ms = rate > 0 ? static_cast<int64_t>(ple->ple_StartSample) * 1000 / rate + 1 : 1;
    std::vector<uint8_t> frame, out;
    if (reader->GetFrameRGB24(ms, frame) && frame.size() > sizeof(BitmapInfoHeader)) {
        BitmapInfoHeader header{};
        std::memcpy(&header, frame.data(), sizeof header);
        // A 96 x 72 frame needs 96 x 3 x 72 = 20736 bytes after its header; one row less and no
        // picture results. -1 marks unusable dimensions and fails the test below.
        const int64_t bytes = header.biWidth > 0 && header.biHeight != 0
                                  ? DibImageBytes(header.biWidth, header.biHeight < 0 ? -header.biHeight : header.biHeight, 24)
                                  : -1;
        // The reader's frame must hold the pixels its header promises.
        if (header.biBitCount == 24 && bytes > 0 &&
            static_cast<int64_t>(frame.size() - sizeof header) >= bytes)
            out = Scaled(&header, frame.data() + sizeof header);
    }
    reader->Stop();
    return out;
}

}  // namespace

std::vector<uint8_t> TakeThumbnailPicture(const PlayListEntry* ple) {
    if (ple == nullptr || ple->ple_Projekt == nullptr) return {};
    const uint32_t material = ObjectMaterial(ple);
    const std::string path = ProjektMediaPath(ple->ple_Projekt);
    // Video is tested first and has no substitute: if the reader gives no frame, the take gets no
    // picture.
    if ((material & kMaterialVideoFile) != 0) return VideoFrame(ple, path);
    if ((material & kMaterialTitle) != 0) return PictureFile(GetSharedDataPath("Icons/title.jpg", 0));
    if ((material & kMaterialAudio) != 0) {
        std::filesystem::path own(path);
        // "drums.wav" looks for "drums.jpg" beside it. An empty path is caught first, because
        // replacing its extension would give ".jpg" in the current folder.
        std::vector<uint8_t> picture = path.empty() ? std::vector<uint8_t>{} : PictureFile(own.replace_extension(".jpg").string());
        // Also reached when the audio's own picture exists but does not load.
        if (picture.empty()) picture = PictureFile(GetProgramFolder() + "bitmaps/audiotakes.jpg");
        return picture;
    }
    return {};
}

bool WriteTakeThumbnail(plat::MmioFile& file, const PlayListEntry* ple) {
    const std::vector<uint8_t> picture = TakeThumbnailPicture(ple);
    if (picture.empty()) return true;
    constexpr size_t kHeader = sizeof(BitmapInfoHeader);
    // The header chunk goes first, and a failure there keeps the pixels from being written without
    // it.
    return file_fields::WriteRecordChunk(file, mmioFOURCC('t', 'm', 'b', 'i'), picture.data(), kHeader) &&
           file_fields::WriteRecordChunk(file, mmioFOURCC('t', 'm', 'b', 'd'), picture.data() + kHeader, picture.size() - kHeader);
}
