// RIFF files through the crash-safe writer.

#include "model/records/mmio_atomic_write.h"

#include <memory>

#include "platform/fs/atomic_file.h"

bool WriteFileThroughTemp(const std::string& path, const std::function<int(plat::MmioFile&)>& write,
                          std::string* error) {
    const auto fail = [&](std::string text) {
        // Only an empty *error is filled, so a message from `write` survives; callers should pass
        // in an empty string.
        if (error != nullptr && error->empty()) *error = std::move(text);
        return false;
    };
    plat::AtomicFileWriter writer;
    int err = 0;
    if (!writer.Open(path, {}, &err)) return fail("Cannot open file\n" + path + "\n");
    bool ok = false;
    {
        std::unique_ptr<plat::MmioFile> file = plat::MmioFile::Open(writer.TempPath(), MMIO_READWRITE);
        ok = file != nullptr && write(*file) == 1;
        // Close also runs after a failed `write`, and its own error fails the call, since buffered
        // data may reach the file only here. The scope ends the file object before Commit replaces
        // the target.
        if (file != nullptr && file->Close() != MMSYSERR_NOERROR) ok = false;
    }
    if (!ok || !writer.Commit(&err)) {
        writer.Abandon();
        return fail("Write error in file \n" + path + "\n");
    }
    return true;
}
