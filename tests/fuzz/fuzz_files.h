// Helpers shared by the fuzz targets: a scratch directory the process works
// in, and files written from the fuzzer's bytes.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Made once and entered; every file a target writes lives here. It goes at
// a normal exit (a finding leaves it for a look).
inline const char *fuzz_scratch_dir()
{
    static char dir[4096];   // no destructor: used at exit
    static const bool made = [] {
        std::snprintf(dir, sizeof dir, "%s/tessera-fuzz-XXXXXX",
                      std::filesystem::temp_directory_path().c_str());
        if (!mkdtemp(dir) || chdir(dir) != 0)
            std::abort();
        std::atexit([] { std::filesystem::remove_all(dir); });
        return true;
    }();
    (void)made;
    return dir;
}

inline void write_fuzz_file(const std::string &name, const uint8_t *data, size_t size)
{
    fuzz_scratch_dir();
    FILE *f = std::fopen(name.c_str(), "wb");
    if (!f)
        std::abort();
    if (size)
        std::fwrite(data, 1, size, f);
    std::fclose(f);
}

// The input cut at NUL bytes and line feeds, as separate messages of a peer.
inline std::vector<std::string> split_messages(const uint8_t *data, size_t size)
{
    std::vector<std::string> out(1);
    for (size_t i = 0; i < size; i++) {
        if (data[i] == '\0' || data[i] == '\n')
            out.emplace_back();
        else
            out.back() += static_cast<char>(data[i]);
    }
    return out;
}
