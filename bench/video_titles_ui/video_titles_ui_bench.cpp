// The title editor's template list filled with 500 templates and their
// thumbnails, against decoding and scaling the same JPEGs into 48 x 36 with
// the picture library and the pixel resizer alone.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/video/title_ui/title_template_list.h"
#include "engine/video/titles/title_data.h"
#include "platform/image/picture_file.h"
#include "platform/pixels/resize.h"

namespace {

namespace fs = std::filesystem;
namespace img = vidcraft::image;
namespace px = vidcraft::pixels;

// Both benchmarks report items as iterations times this count, so their items per second can be
// compared directly.
constexpr int kTemplates = 500;
constexpr int kPictureWidth = 320, kPictureHeight = 240;

// 500 templates in five folders, each with its thumbnail; removed at exit.
struct TemplateFolder {
    TemplateFolder() {
        // The process id keeps two runs at the same time out of each other's folder, which matters
        // because the destructor removes the whole tree.
        root = fs::temp_directory_path() / ("vidcraft-title-list-bench-" + std::to_string(getpid()));
        TitleData* d = NewTitleData();
        SetTitleRtf(*d, "{\\rtf1 Template}");
        const std::string title = TitleFileBytes(*d);
        DeleteTitleData(d);
        img::Picture picture;
        img::AllocatePicture(picture, kPictureWidth, kPictureHeight, img::Layout::Bgr24, img::kDefaultMaxPixels);
        // The cast wraps modulo 256, so byte 40 of row 0 is 280 - 256 = 24. The rows carry a
        // repeating ramp instead of one flat colour, which gives the JPEG coder real content.
        for (int y = 0; y < kPictureHeight; ++y)
            for (int x = 0; x < kPictureWidth * 3; ++x) picture.Row(y)[x] = static_cast<uint8_t>(x * 7 + y * 3);
        std::vector<uint8_t> jpeg;
        // Encoded once; the same bytes go into all 500 thumbnails, so every file costs the same to
        // decode.
        img::EncodeJpeg(picture, img::JpegSaveOptions{}, jpeg);
        for (int i = 0; i < kTemplates; ++i) {
            // Template 7 lands in group2 as "Template 7.tfx", with its picture at
            // group2/Icons/"Template 7.jpg".
            const fs::path folder = root / ("group" + std::to_string(i % 5));
            // Creates the group folder and Icons in one call. It has to come before the streams
            // below, since an ofstream does not create missing folders.
            fs::create_directories(folder / "Icons");
            const std::string name = "Template " + std::to_string(i);
            std::ofstream(folder / (name + ".tfx"), std::ios::binary) << title;
            const fs::path thumbnail = folder / "Icons" / (name + ".jpg");
            std::ofstream(thumbnail, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()),
                                                             static_cast<std::streamsize>(jpeg.size()));
            thumbnails.push_back(thumbnail.string());
        }
    }
    // The error_code overload reports failure instead of throwing; an exception leaving a
    // destructor would end the program.
    ~TemplateFolder() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path root;
    std::vector<std::string> thumbnails;
};

// The static is built on the first call and destroyed at exit, which is when the tree is removed.
TemplateFolder& Folder() {
    static TemplateFolder folder;
    return folder;
}

// Made before any timing starts.
[[maybe_unused]] TemplateFolder& g_folder = Folder();

void BM_FillTemplateList(benchmark::State& state) {
    TemplateFolder& folder = Folder();
    for (auto _ : state) {
        // A new list for each pass, so creating and destroying it is timed together with the fill.
        TitleTemplateList list;
        const RECT area{0, 0, 200, 400};
        list.Create(&area);
        list.Fill(folder.root.string(), "");
        benchmark::DoNotOptimize(list.Images(false)->Count());
        // The list must hold 501 images, one more than there are templates; any other count marks
        // the run as failed, so a fill that lost thumbnails is not reported as a fast one.
        if (list.Images(false)->Count() != kTemplates + 1) state.SkipWithError("thumbnails missing");
    }
    state.SetItemsProcessed(state.iterations() * kTemplates);
}
BENCHMARK(BM_FillTemplateList)->Unit(benchmark::kMillisecond);

void BM_DecodeAndScaleJpegsAlone(benchmark::State& state) {
    TemplateFolder& folder = Folder();
    // Allocated once outside the loop: 48 x 36 pixels of 3 bytes, 5184 bytes without row padding,
    // overwritten by each thumbnail.
    std::vector<uint8_t> target(48 * 36 * 3);
    for (auto _ : state) {
        for (const std::string& path : folder.thumbnails) {
            img::Picture picture;
            if (img::LoadPictureFile(path, img::LoadOptions{}, picture) != img::Status::Ok) state.SkipWithError("load");
            // The view only points into the picture's pixels, so the picture has to stay alive
            // until Resize returns. The stride is taken from the picture because its rows may be
            // longer than width times 3.
            const px::ConstView source{picture.pixels.data(), picture.width, picture.height,
                                       static_cast<ptrdiff_t>(picture.stride), 3};
            const px::View out{target.data(), 48, 36, 48 * 3, 3};
            px::Resize(source, out, px::Interpolation::Linear);
            benchmark::DoNotOptimize(target.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kTemplates);
}
BENCHMARK(BM_DecodeAndScaleJpegsAlone)->Unit(benchmark::kMillisecond);

}  // namespace
