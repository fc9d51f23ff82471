/*
 * Decides from the ELF header alone whether a file may go on to the dynamic loader. The expected
 * machine, class and byte order are fixed at compile time, so a file is measured against this
 * program's own build. Module::LoadFile asks here before dlopen and passes a refusal's code and
 * text on to its caller.
 */
#include "platform/module/elf_check.h"

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "platform/base/hresult.h"

namespace plat {

namespace {

#if defined(__x86_64__)
constexpr uint16_t kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr uint16_t kMachine = EM_AARCH64;
#elif defined(__i386__)
constexpr uint16_t kMachine = EM_386;
#else
#error "module header check: unknown machine"
#endif

#if __SIZEOF_POINTER__ == 8
using Header = Elf64_Ehdr;
constexpr unsigned char kClass = ELFCLASS64;
#else
using Header = Elf32_Ehdr;
constexpr unsigned char kClass = ELFCLASS32;
#endif

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char kByteOrder = ELFDATA2LSB;
#else
constexpr unsigned char kByteOrder = ELFDATA2MSB;
#endif

bool Refuse(DWORD code, const std::string& text, DWORD* error, std::string* why) {
    if (error) *error = code;
    if (why) *why = text;
    return false;
}

}  // namespace

bool IsLoadableModuleFile(const std::string& path, DWORD* error, std::string* why) {
    // O_NONBLOCK keeps a FIFO without a writer from blocking the open, and O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return Refuse(ERROR_MOD_NOT_FOUND, "module file " + path + " cannot be read", error, why);
    Header h;
    const ssize_t got = pread(fd, &h, sizeof h, 0);
    close(fd);
    // A file shorter than the header or a failed read ends here, before the uninitialised h is
    // looked at.
    if (got != static_cast<ssize_t>(sizeof h) || std::memcmp(h.e_ident, ELFMAG, SELFMAG) != 0)
        return Refuse(ERROR_BAD_FORMAT, path + " is not a shared object", error, why);
    if (h.e_ident[EI_CLASS] != kClass || h.e_ident[EI_DATA] != kByteOrder || h.e_machine != kMachine)
        return Refuse(ERROR_BAD_FORMAT, path + " is built for another machine", error, why);
    // Relocatable objects and core dumps carry the right magic and machine, but another type.
    if (h.e_type != ET_DYN)
        return Refuse(ERROR_BAD_FORMAT, path + " is not a shared object", error, why);
    if (error) *error = ERROR_SUCCESS;
    if (why) why->clear();
    return true;
}

}  // namespace plat
