// engine/platform/build_identity.cpp — the running executable's build id (its ELF note).
#include "engine/platform/build_identity.h"

#include <elf.h>
#include <link.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace ostrel {

namespace {

// The NT_GNU_BUILD_ID note of the main executable (the first object dl_iterate_phdr lists).
int FindBuildId(dl_phdr_info* info, size_t, void* out) {
    auto& id = *static_cast<std::string*>(out);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_NOTE) continue;
        // p_vaddr is relative to the load address, which differs between runs of a
        // position-independent executable.
        const char* p = reinterpret_cast<const char*>(info->dlpi_addr + ph.p_vaddr);
        const char* end = p + ph.p_memsz;
        while (p + sizeof(ElfW(Nhdr)) <= end) {
            const auto* note = reinterpret_cast<const ElfW(Nhdr)*>(p);
            const char* name = p + sizeof(ElfW(Nhdr));
            // Name and descriptor are each padded to 4 bytes: a size of 5 occupies 8, while 20
            // stays 20. The sizes in the header exclude this padding.
            const char* desc = name + ((note->n_namesz + 3u) & ~3u);
            const char* next = desc + ((note->n_descsz + 3u) & ~3u);
            if (next > end) break;
            // The name size of 4 includes the terminating zero of "GNU".
            if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
                id = "gnu:";
                char hex[3];
                for (unsigned b = 0; b < note->n_descsz; ++b) {
                    // The unsigned char cast prevents sign extension; byte 0xff must print as
                    // "ff", not "ffffffff".
                    std::snprintf(hex, sizeof hex, "%02x", unsigned(static_cast<unsigned char>(desc[b])));
                    id += hex;
                }
                // A nonzero return stops dl_iterate_phdr.
                return 1;
            }
            p = next;
        }
    }
    return 1;  // only the executable itself, never a library's id
}

std::string ReadIdentity() {
    std::string id;
    dl_iterate_phdr(FindBuildId, &id);
    if (!id.empty()) return id;
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // If the link cannot be read, both numbers become 0 and the identity still has its full form.
    // A failed size read likewise makes the change time 0.
    const auto size = ec ? 0 : std::filesystem::file_size(exe, ec);
    const auto changed = ec ? 0 : std::filesystem::last_write_time(exe, ec).time_since_epoch().count();
    return "file:" KELVANE_VERSION ":" + std::to_string(size) + ":" + std::to_string(changed);
}

}  // namespace

const std::string& BuildIdentity() {
    // Initialised on the first call, so later calls return the same string without touching the
    // file system.
    static const std::string id = ReadIdentity();
    return id;
}

}  // namespace ostrel
