#include "core/SJsonArray.h"
#include "core/SJsonObj.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/SMem.h"
#include "tests/core/JsonTestHelpers.h"

namespace
{

// Each fixture NAME.json is read, and its tree written compact, pretty and in
// the binary form must give NAME.compact, NAME.pretty and NAME.bin byte for
// byte; the binary form read back must give the same compact text.
const char* const kFixtures[] = {"catalogue", "nested", "settings", "spaced", "strings"};

std::string Load(const std::string& path)
{
    SMem mem;
    EXPECT_TRUE(mem.LoadFile(path.c_str())) << path;
    return std::string(reinterpret_cast<const char*>(mem.GetBuffer()), mem.GetSize());
}

std::string Bytes(const SMem& mem)
{
    return std::string(reinterpret_cast<const char*>(mem.GetBuffer()), mem.GetSize());
}

std::unique_ptr<SJsonItem> NewRoot(const std::string& text)
{
    if (!text.empty() && text[0] == '[')
        return std::make_unique<SJsonArray>();
    return std::make_unique<SJsonObj>();
}

class SJsonRoundTrip : public testing::TestWithParam<const char*>
{
};

TEST_P(SJsonRoundTrip, WritesTheRecordedBytes)
{
    const std::string base = std::string(KANDREL_FIXTURES_DIR) + "/json/" + GetParam();
    const std::string text = Load(base + ".json");
    std::unique_ptr<SJsonItem> root = NewRoot(text);
    ASSERT_TRUE(root->Parse(text.c_str()));

    const std::string compact = Load(base + ".compact");
    EXPECT_EQ(compact, Text(root->GetCompactText()));
    SMem compactStream;
    ASSERT_TRUE(root->Write(&compactStream, -1, 0));
    EXPECT_EQ(compact, Bytes(compactStream));
    SMem pretty;
    ASSERT_TRUE(root->Write(&pretty, 1, 0));
    EXPECT_EQ(Load(base + ".pretty"), Bytes(pretty));
    SMem binary;
    ASSERT_TRUE(root->WriteBinary(&binary));
    const std::string recordedBinary = Load(base + ".bin");
    EXPECT_EQ(recordedBinary, Bytes(binary));

    // The binary form and a clone carry the same tree.
    SMem recorded;
    recorded.Write(recordedBinary.data(), static_cast<int>(recordedBinary.size()));
    recorded.Seek(0);
    std::unique_ptr<SJsonItem> back = NewRoot(text);
    ASSERT_TRUE(back->ReadBinary(&recorded));
    EXPECT_EQ(compact, Text(back->GetCompactText()));
    std::unique_ptr<SJsonItem> clone(root->Clone());
    EXPECT_EQ(compact, Text(clone->GetCompactText()));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SJsonRoundTrip, testing::ValuesIn(kFixtures));

}  // namespace
