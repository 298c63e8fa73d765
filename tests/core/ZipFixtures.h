#pragma once

#include <cstdio>
#include <string>

// The archives that tests/fixtures/make-zips.py builds into the test build
// folder (the Windows build reaches it through Wine's drive Z:), read and
// compared with the C run-time so the checks do not lean on the classes under
// test.
inline std::string ZipFixture(const std::string& name)
{
#ifdef _WIN32
    return std::string("Z:") + KANDREL_TEST_BINARY_DIR "/zips/" + name;
#else
    return std::string(KANDREL_TEST_BINARY_DIR "/zips/") + name;
#endif
}

// Whole content of a file; empty when it cannot be read.
inline std::string ReadWholeFile(const std::string& path)
{
    std::string content;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return content;
    char piece[16384];
    size_t got;
    while ((got = std::fread(piece, 1, sizeof(piece), file)) > 0)
        content.append(piece, got);
    std::fclose(file);
    return content;
}
