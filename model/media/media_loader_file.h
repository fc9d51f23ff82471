#pragma once
// A file opened through the model's file layer that is closed again on
// every path out of the scope that opened it.

#include "model/records/file_access.h"

class ScopedFileHandle {
public:
    explicit ScopedFileHandle(HMMIO handle) : handle_(handle) {}
    ~ScopedFileHandle() {
        if (handle_ != nullptr) FileClose(handle_);
    }
    ScopedFileHandle(const ScopedFileHandle&) = delete;
    ScopedFileHandle& operator=(const ScopedFileHandle&) = delete;
    HMMIO get() const { return handle_; }

private:
    HMMIO handle_;
};
