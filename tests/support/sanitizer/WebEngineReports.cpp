// Linked into the tests that run Qt WebEngine when the build has
// TARNWICK_SANITIZE on. Qt WebEngine is not built with the sanitizers, yet
// AddressSanitizer sees its allocations: the reports that lie wholly inside it
// are left out here, and only those.
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

struct CodeRange {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;

    bool holds(const void* address) const {
        const auto at = reinterpret_cast<std::uintptr_t>(address);
        return at >= begin && at < end;
    }
};

// The executable segments of libQt6WebEngineCore, which the program loads as
// it starts.
CodeRange webEngineCode() {
    CodeRange range;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            if (!info->dlpi_name || !std::strstr(info->dlpi_name, "/libQt6WebEngineCore.so")) return 0;
            auto& found = *static_cast<CodeRange*>(data);
            for (int index = 0; index < info->dlpi_phnum; ++index) {
                const auto& segment = info->dlpi_phdr[index];
                if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X)) continue;
                const std::uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
                found.begin = found.begin ? std::min(found.begin, begin) : begin;
                found.end = std::max(found.end, begin + segment.p_memsz);
            }
            return 1;
        },
        &range);
    return range;
}

}  // namespace

// What Qt WebEngine allocates and keeps until the process ends, among it
// fontconfig's configuration, which it loads: that stack stops in fontconfig,
// which keeps no frame pointers.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6WebEngineCore.so\n"
           "leak:libfontconfig.so\n";
}

// Chromium inside Qt WebEngine deletes some objects with the size of another
// type, which AddressSanitizer's sized delete reports. A delete called from
// Qt WebEngine's own code goes on unsized; every other one is checked. The
// unsized delete stays the sanitizer's own.
#pragma GCC diagnostic ignored "-Wsized-deallocation"
void operator delete(void* pointer, std::size_t size) noexcept {
    static const CodeRange webEngine = webEngineCode();
    using SizedDelete = void (*)(void*, std::size_t) noexcept;
    static const auto checked = reinterpret_cast<SizedDelete>(dlsym(RTLD_NEXT, "_ZdlPvm"));
    if (webEngine.holds(__builtin_return_address(0))) return ::operator delete(pointer);
    checked(pointer, size);
}
