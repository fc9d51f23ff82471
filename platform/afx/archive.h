// Files and archives for Serialize: CFile over a disk file, CMemFile over a
// growing block of memory, and CArchive, which writes and reads values in the
// framework's archive form: little-endian, no padding, integers at their own
// width, doubles as 8-byte IEEE, strings as a length (one byte; or 0xFF and a
// 16-bit length; or 0xFF, 0xFFFF and a 32-bit length) and the bytes (UTF-8),
// element counts as 16 bits, or 0xFFFF and 32 bits.
//
// Failures throw by value: CFileException (open, read, write, seek) and
// CArchiveException (the data ends early, a value is malformed, or the
// archive is used the wrong way round). Nothing is read past the data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/afx/object.h"
#include "platform/afx/text.h"
#include "platform/fs/file.h"

class CException : public CObject {
    DECLARE_DYNAMIC(CException)
};

class CFileException : public CException {
    DECLARE_DYNAMIC(CFileException)
public:
    enum Cause { none, genericException, fileNotFound, badPath, accessDenied, invalidFile, badSeek, hardIO, endOfFile };
    CFileException(Cause cause = none, int osError = 0, const char* fileName = "")
        : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}
    Cause m_cause;
    int m_lOsError;
    CString m_strFileName;
};

class CArchiveException : public CException {
    DECLARE_DYNAMIC(CArchiveException)
public:
    enum Cause { none, genericException, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };
    explicit CArchiveException(Cause cause = none, const char* fileName = "")
        : m_cause(cause), m_strFileName(fileName) {}
    Cause m_cause;
    CString m_strFileName;
};

class CFile : public CObject {
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareDenyNone = 0x0040,
        shareDenyWrite = 0x0020,
        shareExclusive = 0x0010,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeBinary = 0x8000,
    };
    enum SeekPosition { begin = SEEK_SET, current = SEEK_CUR, end = SEEK_END };

    CFile() = default;
    // Throws CFileException when the file cannot be opened.
    CFile(const char* path, UINT flags);
    ~CFile() override = default;

    // False (and *error filled when given) when the file cannot be opened; an
    // empty path is an invalid file.
    virtual bool Open(const char* path, UINT flags, CFileException* error = nullptr);
    // Bytes read (fewer at the end).
    virtual UINT Read(void* buffer, UINT count);
    virtual void Write(const void* buffer, UINT count);
    virtual uint64_t Seek(int64_t offset, UINT from);
    virtual uint64_t GetPosition() const;
    virtual uint64_t GetLength() const;
    virtual void SetLength(uint64_t length);
    virtual void Flush() {}
    virtual void Close();
    CString GetFilePath() const { return m_strFileName; }
    CString GetFileName() const;
    CString GetFileTitle() const;  // the name without its extension

protected:
    CString m_strFileName;

private:
    [[noreturn]] void Throw(CFileException::Cause cause) const;
    plat::File file_;
};

// A file in memory: writes grow it in steps of `growBy` bytes.
class CMemFile : public CFile {
    DECLARE_DYNAMIC(CMemFile)
public:
    explicit CMemFile(UINT growBy = 1024) : growBy_(growBy ? growBy : 1024) {}
    // A file over a copy of `data` for reading (and writing when growBy > 0).
    CMemFile(const void* data, UINT size, UINT growBy = 0);
    bool Open(const char*, UINT, CFileException* error = nullptr) override;
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    uint64_t Seek(int64_t offset, UINT from) override;
    uint64_t GetPosition() const override { return pos_; }
    uint64_t GetLength() const override { return size_; }
    void SetLength(uint64_t length) override;
    void Close() override;
    // The bytes written so far.
    const std::vector<uint8_t>& Data() const { return data_; }

private:
    std::vector<uint8_t> data_;
    uint64_t size_ = 0;
    uint64_t pos_ = 0;
    UINT growBy_;
};

class CArchive {
public:
    enum Mode { store = 0, load = 1 };
    CArchive(CFile* file, UINT mode, int bufferSize = 4096);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return loading_; }
    bool IsStoring() const { return !loading_; }
    CFile* GetFile() const { return file_; }
    // Stored bytes go to the file (Close does it too).
    void Flush();
    void Close();

    // Bytes read, fewer at the end of the data (no exception).
    UINT Read(void* buffer, UINT count);
    void Write(const void* buffer, UINT count);

    CArchive& operator<<(uint8_t v) { return Put(v); }
    CArchive& operator<<(int8_t v) { return Put(v); }
    CArchive& operator<<(char v) { return Put(v); }
    CArchive& operator<<(bool v) { return Put(static_cast<uint8_t>(v)); }
    CArchive& operator<<(uint16_t v) { return Put(v); }
    CArchive& operator<<(int16_t v) { return Put(v); }
    CArchive& operator<<(uint32_t v) { return Put(v); }
    CArchive& operator<<(int32_t v) { return Put(v); }
    CArchive& operator<<(uint64_t v) { return Put(v); }
    CArchive& operator<<(int64_t v) { return Put(v); }
    CArchive& operator<<(float v) { return Put(v); }
    CArchive& operator<<(double v) { return Put(v); }
    CArchive& operator<<(const CString& s);
    CArchive& operator>>(uint8_t& v) { return Get(v); }
    CArchive& operator>>(int8_t& v) { return Get(v); }
    CArchive& operator>>(char& v) { return Get(v); }
    CArchive& operator>>(bool& v);
    CArchive& operator>>(uint16_t& v) { return Get(v); }
    CArchive& operator>>(int16_t& v) { return Get(v); }
    CArchive& operator>>(uint32_t& v) { return Get(v); }
    CArchive& operator>>(int32_t& v) { return Get(v); }
    CArchive& operator>>(uint64_t& v) { return Get(v); }
    CArchive& operator>>(int64_t& v) { return Get(v); }
    CArchive& operator>>(float& v) { return Get(v); }
    CArchive& operator>>(double& v) { return Get(v); }
    CArchive& operator>>(CString& s);

    void WriteCount(size_t count);
    // Throws CArchiveException(badIndex) for a count above `limit`, so a
    // hostile count never drives an allocation.
    size_t ReadCount(size_t limit = 1u << 28);

private:
    template <class T>
    CArchive& Put(T v);
    template <class T>
    CArchive& Get(T& v);
    void Fill();
    [[noreturn]] void Throw(CArchiveException::Cause cause) const;

    CFile* file_;
    bool loading_;
    std::vector<uint8_t> buffer_;
    size_t at_ = 0;    // next byte of buffer_ to read, or bytes stored so far
    size_t used_ = 0;  // bytes of buffer_ holding read data
};

template <class T>
inline CArchive& CArchive::Put(T v) {
    Write(&v, sizeof v);
    return *this;
}

template <class T>
inline CArchive& CArchive::Get(T& v) {
    T read{};
    if (Read(&read, sizeof read) != sizeof read) Throw(CArchiveException::endOfFile);
    v = read;
    return *this;
}
