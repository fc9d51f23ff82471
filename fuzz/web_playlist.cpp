// Web stream play-lists and shortcuts: the XML document walked for its last
// "href" (no network, no entities, no DTD), the same bytes as an ".asx" and
// as the document an ".url" shortcut names, and the reader's probe of them.

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/video/readers/reader_wrapper.h"
#include "engine/video/readers/streams/web_stream.h"
#include "fuzz/fuzz_target.h"
#include "platform/xml/xml_document.h"

namespace fuzz_web_playlist {

static int FuzzOne(const uint8_t* data, size_t size) {
    (void)FindWebStreamAddressInDocument(data, size);
    const std::string asx = fuzz::WriteTempFile("in.asx", data, size);
    (void)FindWebStreamAddress(asx);
    const std::string url = asx.substr(0, asx.size() - 4) + ".url";
    std::ofstream(url) << "[InternetShortcut]\nURL=" << asx << "\n";
    (void)FindWebStreamAddress(url);
    // The probe of the row, through the reader (its inner reader is never opened here).
    if (IUnknown* object = CreateWebStreamReader()) {
        auto* stream = QueryFace<IQZVideoStream>(object, IID_IQZVideoStream);
        int32_t kind = 0;
        (void)stream->ProbeFile(asx.c_str(), nullptr, &kind);
        stream->Release();
        object->Release();
    }
    unlink(url.c_str());
    unlink(asx.c_str());
    return 0;
}

// Play-lists as the program writes them and as the usual ASX forms look.
static std::vector<std::string> FuzzSeeds() {
    std::vector<std::string> seeds = {
        "<ASX version=\"3.0\"><Title>t</Title><Entry><Ref HREF=\"mms://host/live.wma\"/></Entry>"
        "<Entry><Ref href=\"http://host/b.wmv\"/></Entry></ASX>",
        "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/hostname\">]><a href=\"&e;\"/>",
        "<a><b href='x'>&amp;&lt;<![CDATA[c]]></b><!-- c --><?pi x?></a>",
    };
    const std::string written = (std::filesystem::temp_directory_path() /
                                 ("vidcraft-fuzz-seed-" + std::to_string(getpid())))
                                    .string();
    std::filesystem::create_directories(written);
    const std::string list = MakeStreamPlaylist("HTTP://host/radio.WMA", written);
    std::ifstream in(list, std::ios::binary);
    seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::filesystem::remove_all(written);
    return seeds;
}

}  // namespace fuzz_web_playlist

VIDCRAFT_FUZZ_TARGET(web_playlist)
