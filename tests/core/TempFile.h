#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

// A file path in the test's working folder, unique to the running test and
// removed when the object goes. Content helpers use the C run-time directly,
// so they do not depend on the stream classes under test.
class TempFile
{
public:
    explicit TempFile(const char* tag = "")
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_path = std::string("tmp_") + info->test_suite_name() + "_" + info->name() + tag + ".bin";
        for (char& c : m_path) {
            if (c == '/')
                c = '_';
        }
        std::remove(m_path.c_str());
    }
    ~TempFile() { std::remove(m_path.c_str()); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const char* Path() const { return m_path.c_str(); }

    void Write(const std::string& content) const
    {
        FILE* file = std::fopen(m_path.c_str(), "wb");
        ASSERT_NE(nullptr, file);
        ASSERT_EQ(content.size(), std::fwrite(content.data(), 1, content.size(), file));
        std::fclose(file);
    }

    std::string Read() const
    {
        std::string content;
        FILE* file = std::fopen(m_path.c_str(), "rb");
        if (!file)
            return content;
        char piece[4096];
        size_t got;
        while ((got = std::fread(piece, 1, sizeof(piece), file)) > 0)
            content.append(piece, got);
        std::fclose(file);
        return content;
    }

private:
    std::string m_path;
};
