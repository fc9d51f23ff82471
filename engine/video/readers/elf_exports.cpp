/*
 * Looks up a function name in the dynamic symbol tables of an ELF file using plain file reads.
 * SharedObjectExports checks the file header, loads the section table, and for each dynamic symbol
 * table loads the symbols with their linked string table and compares names. Sizes and offsets
 * come from the file, so each is checked before it is used.
 */
#include "engine/video/readers/elf_exports.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Keeps the section table within 4096 × 64 bytes = 256 KiB.
constexpr uint64_t kMaxSections = 4096;
constexpr uint64_t kMaxTableBytes = 64u << 20;  // larger symbol tables are not read

class File {
public:
    // O_NONBLOCK keeps the open from waiting on a named pipe. Anything but a regular file leaves
    // size_ at 0, and Read then refuses every request.
    explicit File(const char* path) : fd_(::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
        struct stat st {};
        if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) size_ = static_cast<uint64_t>(st.st_size);
    }
    ~File() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool Read(uint64_t offset, uint64_t bytes, void* out) const {
        // Written as a subtraction because offset + bytes could wrap around. A short read also
        // counts as failure.
        if (size_ == 0 || offset > size_ || bytes > size_ - offset) return false;
        return ::pread(fd_, out, bytes, static_cast<off_t>(offset)) == static_cast<ssize_t>(bytes);
    }

private:
    int fd_;
    uint64_t size_ = 0;
};

}  // namespace

bool SharedObjectExports(const char* path, const char* symbol) {
    if (path == nullptr || symbol == nullptr) return false;
    File file(path);
    Elf64_Ehdr header{};
    if (!file.Read(0, sizeof header, &header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB || header.e_type != ET_DYN ||
        header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shnum == 0 || header.e_shnum > kMaxSections)
        return false;
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    if (!file.Read(header.e_shoff, sections.size() * sizeof(Elf64_Shdr), sections.data())) return false;
    const size_t nameLength = std::strlen(symbol);
    for (const Elf64_Shdr& table : sections) {
        // sh_link is the section number of the table's strings, so it must lie within the section
        // list before it is used as an index.
        if (table.sh_type != SHT_DYNSYM || table.sh_entsize != sizeof(Elf64_Sym) || table.sh_link >= sections.size())
            continue;
        const Elf64_Shdr& strings = sections[table.sh_link];
        if (table.sh_size > kMaxTableBytes || strings.sh_size > kMaxTableBytes) return false;
        std::vector<Elf64_Sym> symbols(table.sh_size / sizeof(Elf64_Sym));
        std::vector<char> names(strings.sh_size);
        if (!file.Read(table.sh_offset, symbols.size() * sizeof(Elf64_Sym), symbols.data()) ||
            !file.Read(strings.sh_offset, names.size(), names.data()))
            return false;
        for (const Elf64_Sym& s : symbols) {
            // Undefined symbols are imports. Weak definitions count as exports like global ones.
            if (s.st_shndx == SHN_UNDEF || ELF64_ST_TYPE(s.st_info) != STT_FUNC ||
                (ELF64_ST_BIND(s.st_info) != STB_GLOBAL && ELF64_ST_BIND(s.st_info) != STB_WEAK))
                continue;
            // Leaves room for the name and its final zero: 5 bytes left suffice for a name of 4.
            // Comparing the zero as well keeps "Open" from matching "OpenFile".
            if (s.st_name < names.size() && names.size() - s.st_name > nameLength &&
                std::memcmp(names.data() + s.st_name, symbol, nameLength + 1) == 0)
                return true;
        }
    }
    return false;
}
