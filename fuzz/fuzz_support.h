// What the fuzz targets share: a scratch folder with a data file they rewrite for every input,
// and a Runtime whose standard streams are files of their own.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace linefit::fuzz {

inline const char* const SCRATCH_FILES[] = {"data.dat", "console.txt", "points.dat", "errors.txt"};

inline const std::string& scratch_folder() {
    static const std::string folder = [] {
        char name[] = "/tmp/linefit-fuzz-XXXXXX";
        if (mkdtemp(name) == nullptr) std::abort();
        return std::string(name);
    }();
    static const bool cleaned_at_exit = std::atexit([] {
                                            for (const char* leaf : SCRATCH_FILES)
                                                ::unlink((folder + "/" + leaf).c_str());
                                            ::rmdir(folder.c_str());
                                        }) == 0;
    (void)cleaned_at_exit;
    return folder;
}

// Replaces the contents of the scratch file `leaf` and returns its path.
inline std::string write_scratch(const char* leaf, const std::uint8_t* data, std::size_t size) {
    const std::string path = scratch_folder() + "/" + leaf;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) std::abort();
    for (std::size_t done = 0; done < size;) {
        const ssize_t put = ::write(fd, data + done, size - done);
        if (put <= 0) std::abort();
        done += static_cast<std::size_t>(put);
    }
    ::close(fd);
    return path;
}

inline int open_or_abort(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) std::abort();
    return fd;
}

}  // namespace linefit::fuzz
