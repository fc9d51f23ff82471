#pragma once
// What a drop carries, as the drop targets of the tree-list views and the
// program's windows see it: reference-counted drop data of a kind (text,
// files; the program adds its projects and objects), and the readers that
// make it from the blocks of a data object. The blocks are outside input
// even inside the process: a reader checks every size and offset, and a
// malformed block gives no drop data.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/ui_types.h"

inline constexpr int kDropDataText = 1;
inline constexpr int kDropDataFiles = 2;
inline constexpr int kDropDataProjects = 3;
inline constexpr int kDropDataObjects = 4;

class IDropData {
public:
    virtual int GetKind() const = 0;
    virtual unsigned long AddRef() = 0;
    // Deletes the data with its last reference.
    virtual unsigned long Release() = 0;

protected:
    virtual ~IDropData() = default;
};

// The counting every drop data shares; made with one reference, the maker's.
class CDropDataBase : public IDropData {
public:
    unsigned long AddRef() override { return ++references_; }
    unsigned long Release() override;

protected:
    CDropDataBase() = default;
    ~CDropDataBase() override = default;

private:
    std::atomic<unsigned long> references_{1};
};

class CDroppedText final : public CDropDataBase {
public:
    explicit CDroppedText(std::string text) : text_(std::move(text)) {}
    int GetKind() const override { return kDropDataText; }
    const std::string& GetText() const { return text_; }

private:
    std::string text_;
};

class CDroppedFiles final : public CDropDataBase {
public:
    CDroppedFiles(std::vector<std::string> files, POINT point, bool nonClient)
        : files_(std::move(files)), point_(point), nonClient_(nonClient) {}
    int GetKind() const override { return kDropDataFiles; }
    // UTF-8 paths, in the order of the list.
    const std::vector<std::string>& GetFiles() const { return files_; }
    POINT GetPoint() const { return point_; }
    bool IsNonClient() const { return nonClient_; }

private:
    std::vector<std::string> files_;
    POINT point_;
    bool nonClient_;
};

// The longest path a drop hands on, in bytes: the file system's limit
// without the terminator. A longer name is skipped, never cut.
inline constexpr size_t kDropPathLimit = 4095;

// A DROPFILES block read: the names (UTF-16 lists converted to UTF-8), the
// drop point and the non-client flag. Every read stays inside the block: the
// list's offset must lie past the header and inside the block, a name counts
// only when its terminator lies inside the block (a name running to the
// block's end ends the list), and a UTF-16 name holding an unpaired
// surrogate or a name over kDropPathLimit is skipped. False, nothing kept,
// when the header is short or bad or no name is left.
struct DropFileList {
    std::vector<std::string> files;
    POINT point{0, 0};
    bool nonClient = false;
    bool wide = false;
};
bool ReadDropFilesBlock(const uint8_t* bytes, size_t size, DropFileList* out);

// CF_TEXT and CF_UNICODETEXT blocks as UTF-8: the text up to its terminator,
// or up to the block's end when it has none (a last odd byte of a UTF-16
// block is no character). 8-bit text that is not valid UTF-8 is taken as
// CP1252; unpaired surrogates of UTF-16 text become U+FFFD.
bool ReadTextBlock(const uint8_t* bytes, size_t size, std::string* out);
bool ReadUnicodeTextBlock(const uint8_t* bytes, size_t size, std::string* out);
