// The string table as the program loads it: every text byte for byte in code
// page 1252, and no text for the ids that must not exist.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "expected_strings.h"

TEST(StringTable, EveryTextLoadsAs1252)
{
    HINSTANCE instance = GetModuleHandleA(NULL);
    for (const ExpectedString& expected : kExpectedStrings) {
        char text[512];
        memset(text, 'x', sizeof text);
        int length = LoadStringA(instance, expected.id, text, sizeof text);
        EXPECT_EQ(std::string(expected.text), std::string(text)) << "string " << expected.id;
        EXPECT_EQ((int) strlen(expected.text), length) << "string " << expected.id;
    }
}

TEST(StringTable, UnusedIdsHaveNoText)
{
    HINSTANCE instance = GetModuleHandleA(NULL);
    for (unsigned id : kAbsentStringIds) {
        char text[64] = "x";
        EXPECT_EQ(0, LoadStringA(instance, id, text, sizeof text)) << "string " << id;
    }
}
