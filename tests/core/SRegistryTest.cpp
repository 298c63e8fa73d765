/*
 * Tests SRegistry's Write and Read of text values under HKEY_CURRENT_USER. A fixture gives each
 * test its own subkey, named after the test and deleted before and after it. Store writes raw
 * values through the Win32 API directly, so the tests can see how Read copes with values that
 * SRegistry did not write. Read returns an empty text for a missing key, a missing value or an
 * empty value.
 */
#include "core/SRegistry.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace
{

// Each test works in a key of its own: the tests may run in parallel.
class SRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test's own name makes the key unique per test.
        m_key = std::string("Software\\Kandrel Tests\\") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Deleting here removes anything left by an earlier interrupted run, so each test starts
        // with the key absent.
        RegDeleteTreeA(HKEY_CURRENT_USER, Key());
    }
    void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, Key()); }

    const char* Key() const { return m_key.c_str(); }

    std::string m_key;

    // Stores raw bytes of any type, bypassing the class under test.
    void Store(const char* name, DWORD type, const void* data, DWORD size)
    {
        HKEY key;
        // ASSERT in a void helper returns only from the helper, and the test then goes on.
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, Key(), 0, nullptr, 0, KEY_WRITE, nullptr,
                                                 &key, nullptr));
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size));
        RegCloseKey(key);
    }
};

TEST_F(SRegistryTest, WrittenTextReadsBack)
{
    SRegistry registry;
    ASSERT_TRUE(registry.Write(Key(), "DlgApp", "{\"x\":1}"));
    EXPECT_STREQ("{\"x\":1}", registry.Read(Key(), "DlgApp"));
    // The value is REG_SZ with its terminating zero, so an empty text is stored as one byte.
    ASSERT_TRUE(registry.Write(Key(), "DlgApp", ""));
    EXPECT_STREQ("", registry.Read(Key(), "DlgApp"));

    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, Key(), 0, KEY_READ, &key));
    DWORD type = 0;
    DWORD size = 0;
    ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "DlgApp", nullptr, &type, nullptr, &size));
    RegCloseKey(key);
    EXPECT_EQ(DWORD(REG_SZ), type);
    EXPECT_EQ(1u, size);
}

TEST_F(SRegistryTest, MissingKeysAndValuesReadEmpty)
{
    SRegistry registry;
    EXPECT_STREQ("", registry.Read(Key(), "Missing"));
    ASSERT_TRUE(registry.Write(Key(), "Present", "yes"));
    EXPECT_STREQ("", registry.Read(Key(), "Missing"));
    // A zero-length binary value also reads as empty text.
    Store("Nothing", REG_BINARY, "", 0);
    EXPECT_STREQ("", registry.Read(Key(), "Nothing"));
}

TEST_F(SRegistryTest, WriteNeedsASubKey)
{
    SRegistry registry;
    // Write refuses an empty or null subkey, and nothing is written at the root of
    // HKEY_CURRENT_USER.
    EXPECT_FALSE(registry.Write("", "Value", "text"));
    EXPECT_FALSE(registry.Write(nullptr, "Value", "text"));
    HKEY key;
    // A null subkey opens the root itself, where the refused writes would have landed.
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, nullptr, 0, KEY_READ, &key));
    DWORD type = 0;
    EXPECT_NE(ERROR_SUCCESS, RegQueryValueExA(key, "Value", nullptr, &type, nullptr, nullptr));
    RegCloseKey(key);
}

// Values written by other programs: the type is not looked at, and a text
// stored without its terminating zero keeps its last character.
TEST_F(SRegistryTest, ValuesOfOtherShapes)
{
    SRegistry registry;
    Store("NoTerminator", REG_SZ, "abc", 3);
    EXPECT_STREQ("abc", registry.Read(Key(), "NoTerminator"));
    // The 4 bytes include the zero after "xyz", so the text reads without it.
    Store("Binary", REG_BINARY, "xyz", 4);
    EXPECT_STREQ("xyz", registry.Read(Key(), "Binary"));
}

}  // namespace
