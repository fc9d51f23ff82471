// The import table's content checks on a file of any bytes under the names
// that reach each check: project and wave RIFF forms, MIDI, CD tracks,
// picture signatures, plug-in and synthesizer exports read from an ELF file,
// and FFmpeg's media probe.

#include <elf.h>

#include <cstring>

#include "engine/video/import_table/file_import_controller.h"
#include "fuzz/fuzz_target.h"
#include "platform/base/byte_order.h"

namespace fuzz_import_table {

static int FuzzOne(const uint8_t* data, size_t size) {
    static FileImportController* controller = [] {
        auto* c = new FileImportController;
        c->Init();
        return c;
    }();
    for (const char* name : {"in.wav", "in.syn", "in.vxx", "in.mp3", "in.cda", "in.mid", "in.jpg", "in"}) {
        const std::string path = fuzz::WriteTempFile(name, data, size);
        GUID id = GUID_NULL;
        (void)controller->FindImportModule(path, &id, 0);
        (void)controller->FindImportModule(path, &id, 1);
    }
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    // A shared object's header whose section table follows it: one dynamic
    // symbol table with its string table naming the synthesizer's export.
    std::string elf(sizeof(Elf64_Ehdr), '\0');
    Elf64_Ehdr header{};
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = ELFCLASS64;
    header.e_ident[EI_DATA] = ELFDATA2LSB;
    header.e_type = ET_DYN;
    header.e_shentsize = sizeof(Elf64_Shdr);
    header.e_shnum = 3;
    header.e_shoff = sizeof(Elf64_Ehdr);
    const char names[] = "\0TuvolinSynthesizer";
    Elf64_Shdr sections[3]{};
    const uint64_t symbols = sizeof(Elf64_Ehdr) + sizeof sections;
    sections[1].sh_type = SHT_DYNSYM;
    sections[1].sh_entsize = sizeof(Elf64_Sym);
    sections[1].sh_link = 2;
    sections[1].sh_offset = symbols;
    sections[1].sh_size = 2 * sizeof(Elf64_Sym);
    sections[2].sh_type = SHT_STRTAB;
    sections[2].sh_offset = symbols + 2 * sizeof(Elf64_Sym);
    sections[2].sh_size = sizeof names;
    Elf64_Sym entries[2]{};
    entries[1].st_name = 1;
    entries[1].st_info = ELF64_ST_INFO(STB_GLOBAL, STT_FUNC);
    entries[1].st_shndx = 1;
    std::memcpy(elf.data(), &header, sizeof header);
    elf.append(reinterpret_cast<const char*>(sections), sizeof sections);
    elf.append(reinterpret_cast<const char*>(entries), sizeof entries);
    elf.append(names, sizeof names);

    std::string wave = "RIFF";
    plat::AppendLe32(wave, 4 + 24 + 12);
    wave += "WAVEfmt ";
    plat::AppendLe32(wave, 16);
    plat::AppendLe16(wave, 1);
    plat::AppendLe16(wave, 1);
    plat::AppendLe32(wave, 8000);
    plat::AppendLe32(wave, 16000);
    plat::AppendLe16(wave, 2);
    plat::AppendLe16(wave, 16);
    wave += "data";
    plat::AppendLe32(wave, 4);
    wave += std::string(4, '\0');
    std::string cdda = "RIFF";
    plat::AppendLe32(cdda, 36);
    cdda += "CDDAfmt ";
    plat::AppendLe32(cdda, 24);
    cdda += std::string(24, '\x01');
    return {elf, wave, cdda, std::string("MThd\0\0\0\x06\0\x01\0\x01\0\x60", 14), std::string("\xFF\xD8\xFF\xE0", 4),
            std::string("\xFF\xFB\x90\x64", 4) + std::string(600, '\x55')};
}

}  // namespace fuzz_import_table

VIDCRAFT_FUZZ_TARGET(import_table)
