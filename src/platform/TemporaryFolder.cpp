#include "platform/TemporaryFolder.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <random>
#include <system_error>

#include <sys/stat.h>
#include <sys/types.h>
#if defined(__linux__)
#include <sys/random.h>
#else
#include <stdlib.h>
#endif

std::string makeUuidString() {
    std::array<unsigned char, 16> bytes{};
#if defined(__linux__)
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        filled += static_cast<std::size_t>(got);
    }
#else
    arc4random_buf(bytes.data(), bytes.size());
#endif
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    char text[37];
    std::snprintf(text, sizeof text,
                  "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                  bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7],
                  bytes[8], bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14],
                  bytes[15]);
    return text;
}

TemporaryFolder::TemporaryFolder(const std::string& prefix)
    : path_(std::filesystem::temp_directory_path() / (prefix + makeUuidString())) {
    if (::mkdir(path_.c_str(), 0700) != 0) {
        throw std::system_error(errno, std::generic_category(),
                                "Couldn’t create the temporary folder " + path_.string());
    }
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}
