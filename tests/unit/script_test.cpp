// Scanning the script: lines, entries and section headers.
#include <gtest/gtest.h>
#include <string>
#include "script/script.h"

struct Entry {
    int length;
    int keyLength;
    bool hasValue;
    std::string value;
};

static Entry Next(const char* line)
{
    int keyLength = -7, valueLength = -7;
    const char* value = (const char*)1;
    Entry e;
    e.length = NextEntry(line, keyLength, value, valueLength);
    e.keyLength = keyLength;
    e.hasValue = value != NULL && value != (const char*)1;
    e.value = e.hasValue ? std::string(value, valueLength) : std::string();
    if (!e.hasValue) {
        EXPECT_EQ(0, valueLength) << line;
    }
    return e;
}

TEST(NextEntry, SplitsKeyAndValue)
{
    struct Case { const char* line; int length; int keyLength; bool hasValue; const char* value; };
    const Case cases[] = {
        {"Titolo=Prova\r\nX=1", 14, 6, true, "Prova"},
        {"Titolo=Prova", 12, 6, true, "Prova"},
        {"\r\nX=1", 2, 0, false, ""},
        {"\nX=1", 1, 0, false, ""},
        {"; comment\r\n", 11, 0, false, ""},
        {"  Titolo  =\tProva  \r\n", 21, 8, true, "Prova  "},
        {"Titolo==Prova", 13, 6, true, "Prova"},
        {"Titolo= =Prova", 14, 6, true, "Prova"},
        {"Titolo=\r\n", 9, 6, true, ""},
        {"Titolo\r\n", 8, 6, false, ""},
        {"=\r\n", 3, 0, true, ""},
        {"   \r\n", 5, 3, false, ""},
        {" [Not a header]=v", 17, 15, true, "v"},
        {"x=1\r", 4, 1, true, "1\r"},       // a lone CR stays in the content
        {"x=a\rb\r\n", 7, 1, true, "a\rb"},
    };
    for (const Case& c : cases) {
        Entry e = Next(c.line);
        EXPECT_EQ(c.length, e.length) << c.line;
        EXPECT_EQ(c.keyLength, e.keyLength) << c.line;
        EXPECT_EQ(c.hasValue, e.hasValue) << c.line;
        EXPECT_EQ(c.value, e.value) << c.line;
    }
}

TEST(NextEntry, EndOfSectionLeavesTheOutValuesAlone)
{
    for (const char* line : {"", "[File]\r\n"}) {
        int keyLength = 42, valueLength = 43;
        const char* value = line;
        EXPECT_EQ(0, NextEntry(line, keyLength, value, valueLength));
        EXPECT_EQ(42, keyLength);
        EXPECT_EQ(43, valueLength);
        EXPECT_EQ(line, value);
    }
    // An empty value points at the line break.
    const char* line = "Titolo=\r\n";
    int keyLength, valueLength;
    const char* value;
    NextEntry(line, keyLength, value, valueLength);
    EXPECT_EQ(line + 7, value);
}

static int Find(const char* text, const char* name, int& offset)
{
    return FindSection(NULL, "Install", NULL, name, 0, text, offset);
}

TEST(FindSection, MatchesHeadersByPrefixAndCase)
{
    struct Case { const char* text; int found; int offset; };
    const Case cases[] = {
        {"[File]\r\nA=1", 0, 8},
        {"[File\r\nA=1", 0, 7},
        {"[Files]\nA=1\n[File]\n", 0, 8},        // the first matching header counts
        {"[file]\r\n", -1, 8},
        {"[ File]\r\n", -1, 9},
        {" [File]\r\n", -1, 9},
        {"x\r\n[File]", 0, 9},                   // last line without a break
        {"[File]\r\nA=1\r\n[File]\r\nB=2", 0, 8},
        {"", -1, 0},
        {"[Gruppo]\r\n\0[File]\r\n", -1, 10},    // a zero byte ends the text
    };
    for (const Case& c : cases) {
        int offset = 99;
        EXPECT_EQ(c.found, Find(c.text, "File", offset)) << c.text;
        EXPECT_EQ(c.offset, offset) << c.text;
    }
    // A header on the last line gives an empty section.
    const char* text = "A=1\r\n[File]";
    int offset;
    ASSERT_EQ(0, Find(text, "File", offset));
    int keyLength, valueLength;
    const char* value;
    EXPECT_EQ(0, NextEntry(text + offset, keyLength, value, valueLength));
}

// Every line of the section once, blank and comment lines included, until
// the next header; the cursor then stays at that header, and reading on
// finds nothing more.
TEST(SectionCursor, ReadsTheLinesOfOneSection)
{
    const char* text = "[File]\r\nA=1\r\n\r\n; c\r\nB\r\n[Gruppo]\r\nC=2\r\n";
    SectionCursor cursor;
    StartSection(cursor, text, 8);
    std::string seen;
    while (NextLine(cursor) != 0) {
        seen += std::to_string(cursor.offset) + ":" + std::string(text + cursor.offset, cursor.keyLength);
        if (cursor.valuePtr != NULL)
            seen += "=" + std::string(cursor.valuePtr, cursor.valueLength);
        seen += " ";
    }
    EXPECT_EQ("8:A=1 13: 15: 20:B ", seen);
    EXPECT_EQ(23, cursor.offset);
    EXPECT_EQ(0, NextLine(cursor));
    EXPECT_EQ(23, cursor.offset);
}
