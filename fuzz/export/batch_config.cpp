// Batch configuration files (".bcf") as the user hands them to batch
// conversion: the sources with their wildcards and movie names, each source's
// exports with their types, output files, forced input properties and
// exporter settings. Whatever the text, no entry is added without a source
// path or with an output file that does not fit; a loaded batch is saved and
// loaded again.

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "export/batch_export.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/model_setup.h"

namespace fuzz_batch_config {

namespace {

// Messages go nowhere; nothing is imported or exported.
class QuietHost final : public batch_export::IBatchExportHost {
public:
    bool ImportFile(ProjektInfo*, const std::string&) override { return false; }
    void Say(const std::string&) override {}
    int ShutDownAfterCountdown() override { return 0; }
};

void CheckEntries(const batch_export::CBatchExporter& batch) {
    for (const batch_export::SBatchConfig& entry : batch.Entries()) {
        if (entry.sourcePath.empty()) std::abort();
        bool terminated = false;
        for (char c : entry.params.fileName) terminated = terminated || c == '\0';
        if (!terminated) std::abort();
    }
}

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    fuzz::EnsureModel();
    // Sources the wildcards of the seeds find.
    (void)fuzz::WriteTempFile("clip1.wav", "x");
    (void)fuzz::WriteTempFile("clip2.wav", "x");
    const std::string text = fuzz::WithFuzzFolder(std::string(reinterpret_cast<const char*>(data), size));
    const std::string path = fuzz::WriteTempFile("batch.bcf", text);
    QuietHost host;
    batch_export::SetBatchExportHost(&host);
    {
        batch_export::CBatchExporter batch;
        (void)batch.LoadBatchFile(path);
        CheckEntries(batch);
        const std::string saved = fuzz::TempFolder() + "/saved.bcf";
        if (batch.SaveBatchFile(saved) == S_OK) {
            batch_export::CBatchExporter again;
            (void)again.LoadBatchFile(saved);
            CheckEntries(again);
        }
        unlink(saved.c_str());
    }
    batch_export::SetBatchExportHost(nullptr);
    unlink(path.c_str());
    fuzz::DeleteAllProjects();
    return 0;
}

// The fixture of the tests, one with wildcards and movie names, and one cut in a key.
static std::vector<std::string> FuzzSeeds() {
    const std::string fixture =
        "[input]\ncount=3\nfilename1=@/missing.wav\nfilename2=@/clip1.wav\nfilename3=@/clip2.wav,comment\n"
        "[filename1]\ncount=1\nformat1=42\n[filename2]\ncount=1\nformat1=42\n"
        "[filename3]\ncount=1\nformat1=42\n";
    const std::string wildcards =
        "[input]\ncount=2\nfilename1=@/clip*.wav\nfilename2=@/*.MVP::Holiday\n"
        "[filename1]\ncount=2\nformat1=42\nfilenameout1=*/out.mp4\n;force_inputinterlacemode1=tff\n"
        "force_inputinterlacemethod1=split\nforce_inputar1=16:9\nforce_inputresolution1=720x576\n"
        "force_framerate1=2500\nformat2=42\nfilenameout2=bare.mp4\npresetlength2=6\npreset2=AQID+gAH\n"
        "[filename2]\ncount=1\nformat1=42\n";
    return {fixture, wildcards, wildcards.substr(0, wildcards.find("force_inputres") + 9)};
}

}  // namespace fuzz_batch_config

VIDCRAFT_FUZZ_TARGET(batch_config)
