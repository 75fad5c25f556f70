// Temporary files for tests: a fresh folder that goes away with everything in it, and reading
// a file back whole.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace linefit::test {

// A fresh folder for a test's files, removed with everything in it afterwards.
class TempDir {
  public:
    // Made under the system's folder for temporary files (TMPDIR where it is set), with a
    // random name that no other folder there has.
    TempDir() {
        std::random_device entropy;
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::filesystem::path candidate = std::filesystem::temp_directory_path() /
                                                    ("linefit-test-" + std::to_string(entropy()));
            std::error_code error;
            if (std::filesystem::create_directory(candidate, error)) {
                path_ = candidate.string();
                return;
            }
        }
        throw std::runtime_error("no temporary folder could be made");
    }
    ~TempDir() {
        // A test may have taken the owner's rights away; give them back to remove the folder.
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Writes a file of the given bytes and returns its path.
    std::string write(const std::string& name, std::string_view bytes) const {
        const std::string path = file(name);
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + path);
        return path;
    }

  private:
    std::string path_;
};

// One file holding the given bytes, in a folder of its own that goes with it.
class TempFile {
  public:
    explicit TempFile(std::string_view bytes) : path_(folder_.write("data", bytes)) {}

    const std::string& path() const { return path_; }

  private:
    TempDir folder_;
    std::string path_;
};

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace linefit::test
