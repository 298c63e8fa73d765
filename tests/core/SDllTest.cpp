#include "core/SDll.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <type_traits>

namespace
{

TEST(SDll, EmptyHolderHasNothingToUnload)
{
    SDll dll;
    EXPECT_FALSE(dll.Unload());
}

// Two holders of one module would each free it.
TEST(SDll, HoldersCannotBeCopied)
{
    static_assert(!std::is_copy_constructible_v<SDll>, "a copied holder frees the library twice");
    static_assert(!std::is_copy_assignable_v<SDll>, "an assigned holder frees the library twice");
}

// A library loaded from a read-only temporary copy: unloading frees it and
// deletes the copy.
TEST(SDll, UnloadFreesTheLibraryAndDeletesItsTemporaryFile)
{
    char system[MAX_PATH];
    ASSERT_GT(GetSystemDirectoryA(system, MAX_PATH), 0u);
    SDll dll;
    SString temp = dll.m_disk.GetTempFile();
    ASSERT_FALSE(temp.IsEmpty());
    ASSERT_TRUE(CopyFileA((std::string(system) + "\\version.dll").c_str(), temp, FALSE));
    ASSERT_TRUE(SetFileAttributesA(temp, FILE_ATTRIBUTE_READONLY));
    dll.m_module = LoadLibraryA(temp);
    ASSERT_NE(nullptr, dll.m_module);
    dll.m_tempPath = temp;

    ASSERT_TRUE(dll.Unload());
    EXPECT_EQ(nullptr, dll.m_module);
    EXPECT_TRUE(dll.m_tempPath.IsEmpty());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(temp));
    EXPECT_FALSE(dll.Unload());
}

}  // namespace
