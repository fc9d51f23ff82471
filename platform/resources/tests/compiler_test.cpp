#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/resources/compiler/description.h"

namespace {

using plat::res::CompileDescription;

bool NoFiles(const std::string&, std::vector<uint8_t>&) { return false; }

TEST(ResourceCompiler, MalformedDescriptionsGiveFileAndLine) {
    struct Case {
        const char* text;
        const char* error;  // the whole first error
    };
    const Case cases[] = {
        {"string 1 \"open", "dir/d.rsrc:1: a string is not closed"},
        {"\n\nbogus 1", "dir/d.rsrc:3: unknown statement \"bogus\""},
        {"string 1 \"a\\q\"", "dir/d.rsrc:1: unknown escape \\q in a string"},
        {"string 1 \"\xff\"", "dir/d.rsrc:1: a string is not valid UTF-8"},
        {"string 0 \"x\"", "dir/d.rsrc:1: id 0 is outside 1..65535"},
        {"string 70000 \"x\"", "dir/d.rsrc:1: id 70000 is outside 1..65535"},
        {"string IDD_NONE \"x\"", "dir/d.rsrc:1: \"IDD_NONE\" is not a number or a known name"},
        {"string 1 \"a\"\nstring 1 \"b\"",
         "dir/d.rsrc:2: a resource of this type with id 1 is already defined"},
        {"end", "dir/d.rsrc:1: \"end\" without a block"},
        {"dialog 1 0 0 10 10 \"x\"\n  item Button 1 \"OK\" 0 0 10\nend",
         "dir/d.rsrc:2: expected: item class id \"text\" x y cx cy [style]"},
        {"dialog 1 0 0 40000 10 \"x\"\nend", "dir/d.rsrc:1: \"40000\" is outside -32768..32767"},
        {"dialog 1 0 0 10 10 \"x\"\n  item Button 7 \"\" 0 0 1 1\n  init 8 list \"a\"\nend",
         "dir/d.rsrc:3: the dialog has no item 8 to take these strings"},
        {"dialog 1 0 0 10 10 \"x\"\n  style WS_POPUP | | WS_CHILD\nend",
         "dir/d.rsrc:2: \"|\" without a style before it"},
        {"dialog 1 0 0 10 10 \"x\"\n  style WS_POPUP WS_CHILD\nend",
         "dir/d.rsrc:2: styles are joined with \"|\""},
        {"dialog 1 0 0 10 10 \"x\"\n  init 5 tree \"a\"\nend",
         "dir/d.rsrc:2: expected: init id combo|list \"text\" ..."},
        {"menu 5\n  popup \"a\"\n    item 1 \"b\"\n  end\n",
         "dir/d.rsrc:1: this block has no \"end\""},
        {"menu 3\nend", "dir/d.rsrc:1: a menu or popup needs at least one item"},
        {"menu 3\n  item 1 \"a\" bold\nend", "dir/d.rsrc:2: unknown menu item option \"bold\""},
        {"accelerators 3\n  \"?\" 1\nend",
         "dir/d.rsrc:2: an accelerator key in quotes is one letter or digit"},
        {"accelerators 3\n  VK_NOPE 1\nend", "dir/d.rsrc:2: unknown key \"VK_NOPE\""},
        {"accelerators 3\n  256 1 noinvert\nend", "dir/d.rsrc:2: a virtual-key code is 1..255"},
        {"accelerators 3\n  191 1 invert\nend", "dir/d.rsrc:2: unknown accelerator option \"invert\""},
        {"accelerators 3\nend", "dir/d.rsrc:1: an accelerator table needs an entry"},
        {"cursor 1 spinner", "dir/d.rsrc:1: unknown cursor shape \"spinner\""},
        {"cursor 1 \"a.bmp\" hotspot 1",
         "dir/d.rsrc:1: expected: cursor id \"file.bmp\" hotspot x y [transparent red green blue]"},
        {"cursor 1 \"a.bmp\" hot 1 1",
         "dir/d.rsrc:1: expected: cursor id \"file.bmp\" hotspot x y [transparent red green blue]"},
        {"cursor 1 \"missing.bmp\" hotspot 0 0",
         "dir/d.rsrc:1: cannot read the bitmap file \"dir/missing.bmp\""},
        {"define 9X 1",
         "dir/d.rsrc:1: a defined name is a letter or \"_\" and then letters, digits or \"_\""},
        {"define A 1\ndefine A 2", "dir/d.rsrc:2: \"A\" is defined already"},
        {"define IDOK 3", "dir/d.rsrc:1: \"IDOK\" is defined already"},
        {"bitmap 1 \"missing.bmp\"",
         "dir/d.rsrc:1: cannot read the bitmap file \"dir/missing.bmp\""},
        {"icon 1 \"missing.bmp\"",
         "dir/d.rsrc:1: cannot read the bitmap file \"dir/missing.bmp\""},
        {"icon 1 \"a.bmp\" transparent 1 2",
         "dir/d.rsrc:1: expected: icon id \"file.bmp\" [transparent red green blue]"},
        {"icon 1 \"a.bmp\" opaque 1 2 3",
         "dir/d.rsrc:1: expected: icon id \"file.bmp\" [transparent red green blue]"},
        {"icon 1 \"a.bmp\" transparent 0 256 0", "dir/d.rsrc:1: \"256\" is outside 0..255"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto r = CompileDescription(c.text, "dir/d.rsrc", NoFiles);
        ASSERT_FALSE(r.errors.empty());
        EXPECT_EQ(r.errors[0], c.error);
    }
}

TEST(ResourceCompiler, BitmapFilesAreCheckedAndLoseTheirFileHeader) {
    std::map<std::string, std::vector<uint8_t>> files;
    std::vector<uint8_t> bmp = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 0, 0};
    bmp.resize(14 + 40 + 4, 7);
    bmp[18] = 1;
    files["art/ok.bmp"] = bmp;
    files["art/short.bmp"] = std::vector<uint8_t>(bmp.begin(), bmp.begin() + 30);
    files["art/text.bmp"] = std::vector<uint8_t>(60, 'x');
    auto read = [&](const std::string& path, std::vector<uint8_t>& out) {
        auto it = files.find(path);
        if (it == files.end()) return false;
        out = it->second;
        return true;
    };
    auto ok = CompileDescription("bitmap 9 \"ok.bmp\"", "art/a.rsrc", read);
    ASSERT_TRUE(ok.errors.empty());
    ASSERT_EQ(ok.resources.size(), 1u);
    EXPECT_EQ(ok.resources[0].data, std::vector<uint8_t>(bmp.begin() + 14, bmp.end()));
    // An icon: its see-through colour (all ones for none), then the same DIB.
    auto icons = CompileDescription("icon 10 \"ok.bmp\" transparent 1 2 3\nicon 11 \"ok.bmp\"",
                                    "art/a.rsrc", read);
    ASSERT_TRUE(icons.errors.empty());
    ASSERT_EQ(icons.resources.size(), 2u);
    std::vector<uint8_t> keyed = {1, 2, 3, 0};
    keyed.insert(keyed.end(), bmp.begin() + 14, bmp.end());
    EXPECT_EQ(icons.resources[0].data, keyed);
    EXPECT_EQ(icons.resources[0].type, plat::res::kTypeIcon);
    EXPECT_EQ(std::vector<uint8_t>(icons.resources[1].data.begin(), icons.resources[1].data.begin() + 4),
              (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));

    auto bad =
        CompileDescription("bitmap 1 \"short.bmp\"\nbitmap 2 \"text.bmp\"", "art/a.rsrc", read);
    EXPECT_EQ(bad.errors,
              (std::vector<std::string>{"art/a.rsrc:1: \"art/short.bmp\" is cut short",
                                        "art/a.rsrc:2: \"art/text.bmp\" is not a .bmp file"}));
}

// A .bmp file of `width` by `height` (bottom-up, as files usually are) with
// the given pixels 0x00RRGGBB (24-bit) or 0xAARRGGBB (32-bit), top row first.
std::vector<uint8_t> BmpFile(int width, int height, int bpp, const std::vector<uint32_t>& pixels) {
    const size_t stride = (static_cast<size_t>(width) * bpp / 8 + 3) & ~size_t{3};
    std::vector<uint8_t> f(14 + 40 + stride * static_cast<size_t>(height), 0);
    auto put = [&](size_t o, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) f[o + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    };
    f[0] = 'B', f[1] = 'M';
    put(2, static_cast<uint32_t>(f.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<uint32_t>(width), 4);
    put(22, static_cast<uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, static_cast<uint32_t>(bpp), 2);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            put(54 + stride * static_cast<size_t>(height - 1 - y) + static_cast<size_t>(x * bpp / 8),
                pixels[static_cast<size_t>(y * width + x)], bpp / 8);
    return f;
}

TEST(ResourceCompiler, PictureCursorsCarryTheirHotSpotAndSeeThroughPixels) {
    std::map<std::string, std::vector<uint8_t>> files;
    files["c/keyed.bmp"] = BmpFile(3, 2, 24, {0xFF00FF, 0x102030, 0xFF00FF, 0x000000, 0xFFFFFF, 0xFF00FF});
    files["c/alpha.bmp"] = BmpFile(2, 1, 32, {0x80102030, 0x00FFFFFF});
    files["c/wide.bmp"] = BmpFile(65, 1, 24, std::vector<uint32_t>(65, 0));
    std::vector<uint8_t> paletted = BmpFile(4, 1, 24, {0, 0, 0, 0});
    paletted[28] = 8;
    files["c/paletted.bmp"] = paletted;
    auto read = [&](const std::string& path, std::vector<uint8_t>& out) {
        auto it = files.find(path);
        if (it == files.end()) return false;
        out = it->second;
        return true;
    };
    auto r = CompileDescription(
        "cursor 7 \"keyed.bmp\" hotspot 2 1 transparent 255 0 255\ncursor 8 \"alpha.bmp\" hotspot 0 0", "c/c.rsrc",
        read);
    ASSERT_TRUE(r.errors.empty()) << r.errors[0];
    ASSERT_EQ(r.resources.size(), 2u);
    EXPECT_EQ(r.resources[0].type, plat::res::kTypeCursor);
    auto words = [](const std::vector<uint8_t>& d, size_t n) {
        std::vector<int> w;
        for (size_t i = 0; i < n; ++i) w.push_back(d[2 * i] | (d[2 * i + 1] << 8));
        return w;
    };
    auto dwords = [](const std::vector<uint8_t>& d) {
        std::vector<uint32_t> p;
        for (size_t o = 10; o + 4 <= d.size(); o += 4)
            p.push_back(d[o] | (d[o + 1] << 8) | (d[o + 2] << 16) | (uint32_t{d[o + 3]} << 24));
        return p;
    };
    EXPECT_EQ(words(r.resources[0].data, 5), (std::vector<int>{0, 3, 2, 2, 1}));
    EXPECT_EQ(dwords(r.resources[0].data),
              (std::vector<uint32_t>{0, 0xFF102030, 0, 0xFF000000, 0xFFFFFFFF, 0}));
    // Without a key a 32-bit file's own alpha says it (0 clears the colour too).
    EXPECT_EQ(dwords(r.resources[1].data), (std::vector<uint32_t>{0x80102030, 0}));

    const struct {
        const char* text;
        const char* error;
    } bad[] = {
        {"cursor 1 \"keyed.bmp\" hotspot 3 0", "c/c.rsrc:1: the hot spot 3 0 is outside the 3 by 2 picture"},
        {"cursor 1 \"keyed.bmp\" hotspot 0 -1", "c/c.rsrc:1: the hot spot 0 -1 is outside the 3 by 2 picture"},
        {"cursor 1 \"wide.bmp\" hotspot 0 0", "c/c.rsrc:1: \"c/wide.bmp\" is 65 by 1; a cursor is 1..64 by 1..64"},
        {"cursor 1 \"paletted.bmp\" hotspot 0 0",
         "c/c.rsrc:1: \"c/paletted.bmp\" is not an uncompressed 24- or 32-bit picture"},
        {"cursor 1 \"keyed.bmp\" hotspot 0 0 transparent 0 0 300", "c/c.rsrc:1: \"300\" is outside 0..255"},
    };
    for (const auto& c : bad) {
        auto e = CompileDescription(c.text, "c/c.rsrc", read);
        ASSERT_FALSE(e.errors.empty()) << c.text;
        EXPECT_EQ(e.errors[0], c.error);
        EXPECT_TRUE(e.resources.empty()) << c.text;
    }
}

TEST(ResourceCompiler, DefinesReachLaterDescriptionsAndTheCode) {
    auto first = CompileDescription("define IDS_A 5\ndefine IDD_B 0x10", "a.rsrc", NoFiles);
    ASSERT_TRUE(first.errors.empty());
    auto second =
        CompileDescription("string IDS_A \"a\"\ndefine IDS_A 6", "b.rsrc", NoFiles, first.defines);
    ASSERT_EQ(second.resources.size(), 1u);
    EXPECT_EQ(second.resources[0].id, 5);
    EXPECT_EQ(second.errors, (std::vector<std::string>{"b.rsrc:2: \"IDS_A\" is defined already"}));
    const std::string header = plat::res::GenerateIdHeader(first.defines, "my-lib");
    EXPECT_NE(header.find("namespace my_lib_ids {"), std::string::npos);
    EXPECT_NE(header.find("inline constexpr int IDS_A = 5;\ninline constexpr int IDD_B = 16;\n"),
              std::string::npos);
}

TEST(ResourceCompiler, GeneratedSourceNamesTheSetForTheLinker) {
    auto r = CompileDescription("string 3 \"ab\"", "a.rsrc", NoFiles);
    ASSERT_TRUE(r.errors.empty());
    const std::string source = plat::res::GenerateSource(r.resources, "my-lib", {{"IDS_X", 3}});
    EXPECT_NE(source.find("vidcraft_resources_my_lib"), std::string::npos);
    EXPECT_NE(source.find("{6, 3, kData0, 2}"), std::string::npos);
    EXPECT_NE(source.find("0x61, 0x62,"), std::string::npos);
    EXPECT_NE(source.find("{\"IDS_X\", 3},"), std::string::npos);
}

}  // namespace
