// Global memory blocks, against the Win32 API only.
#include <windows.h>
#include <gtest/gtest.h>
#include <string.h>

namespace {

TEST(GlobalMemory, MovableBlockIsZeroFilledAndCountsItsLocks)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 100);
    ASSERT_NE(block, (HGLOBAL)NULL);
    EXPECT_EQ(GlobalSize(block), (DWORD_PTR)100);
    unsigned char* first = (unsigned char*)GlobalLock(block);
    ASSERT_NE(first, (unsigned char*)NULL);
    EXPECT_NE((void*)first, (void*)block);
    for (int i = 0; i < 100; i++)
        ASSERT_EQ(first[i], 0) << i;
    memset(first, 'z', 100);
    unsigned char* second = (unsigned char*)GlobalLock(block);
    EXPECT_EQ(second, first);
    EXPECT_TRUE(GlobalUnlock(block));   // still locked once
    SetLastError(1234);
    EXPECT_FALSE(GlobalUnlock(block));  // that was the last lock
    EXPECT_EQ(GetLastError(), (DWORD)NO_ERROR);
    unsigned char* again = (unsigned char*)GlobalLock(block);
    EXPECT_EQ(again[99], 'z');
    GlobalUnlock(block);
    EXPECT_EQ(GlobalFree(block), (HGLOBAL)NULL);
}

TEST(GlobalMemory, FixedBlockIsItsOwnAddress)
{
    HGLOBAL block = GlobalAlloc(GPTR, 33);
    ASSERT_NE(block, (HGLOBAL)NULL);
    EXPECT_EQ(GlobalLock(block), (LPVOID)block);
    EXPECT_EQ(GlobalSize(block), (DWORD_PTR)33);
    const unsigned char* bytes = (const unsigned char*)block;
    for (int i = 0; i < 33; i++)
        ASSERT_EQ(bytes[i], 0) << i;
    GlobalUnlock(block);
    EXPECT_EQ(GlobalFree(block), (HGLOBAL)NULL);
}

TEST(GlobalMemory, BlockWithoutZeroFillIsUsable)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 8193);
    ASSERT_NE(block, (HGLOBAL)NULL);
    EXPECT_EQ(GlobalSize(block), (DWORD_PTR)8193);
    char* text = (char*)GlobalLock(block);
    ASSERT_NE(text, (char*)NULL);
    memset(text, 'a', 8193);
    EXPECT_EQ(text[8192], 'a');
    GlobalUnlock(block);
    EXPECT_EQ(GlobalFree(block), (HGLOBAL)NULL);
}

TEST(GlobalMemory, MovableBlockOfNoBytesHasNoAddress)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_NE(block, (HGLOBAL)NULL);
    EXPECT_EQ(GlobalSize(block), (DWORD_PTR)0);
    EXPECT_EQ(GlobalLock(block), (LPVOID)NULL);
    EXPECT_EQ(GlobalFree(block), (HGLOBAL)NULL);
}

}
