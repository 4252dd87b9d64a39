// Code page 1252, the ANSI code page of a western European Windows.
// Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character of their own and
// map to the control characters of the same value, as on the platform, so
// every byte survives a round trip. Plain C++ without the platform's
// types: the player and the Wine driver write their transcripts with it.
#include "codepage.h"

static const unsigned short kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

unsigned short KWideOf1252(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return kHighControls[byte - 0x80];
    return byte;
}

int K1252OfWide(unsigned short wide)
{
    if (wide < 0x80 || (wide >= 0xA0 && wide <= 0xFF))
        return wide;
    for (int i = 0; i < 32; i++)
        if (kHighControls[i] == wide)
            return 0x80 + i;
    return -1;
}

unsigned char KUpper1252(unsigned char byte)
{
    if (byte >= 'a' && byte <= 'z')
        return byte - 0x20;
    if (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7)
        return byte - 0x20;
    switch (byte) {
    case 0x9A: return 0x8A;   // s caron
    case 0x9C: return 0x8C;   // oe
    case 0x9E: return 0x8E;   // z caron
    case 0xFF: return 0x9F;   // y diaeresis
    }
    return byte;
}

unsigned char KLower1252(unsigned char byte)
{
    if (byte >= 'A' && byte <= 'Z')
        return byte + 0x20;
    if (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7)
        return byte + 0x20;
    switch (byte) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    }
    return byte;
}

std::string KUpperText(const std::string& text)
{
    std::string result(text);
    for (size_t i = 0; i < result.size(); i++)
        result[i] = (char)KUpper1252((unsigned char)result[i]);
    return result;
}

static void AppendUtf8(std::string& out, unsigned long c)
{
    if (c < 0x80) {
        out += (char)c;
    } else if (c < 0x800) {
        out += (char)(0xC0 | c >> 6);
        out += (char)(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += (char)(0xE0 | c >> 12);
        out += (char)(0x80 | ((c >> 6) & 0x3F));
        out += (char)(0x80 | (c & 0x3F));
    } else {
        out += (char)(0xF0 | c >> 18);
        out += (char)(0x80 | ((c >> 12) & 0x3F));
        out += (char)(0x80 | ((c >> 6) & 0x3F));
        out += (char)(0x80 | (c & 0x3F));
    }
}

std::string KUtf8Of1252(const std::string& text)
{
    std::string result;
    for (size_t i = 0; i < text.size(); i++)
        AppendUtf8(result, KWideOf1252((unsigned char)text[i]));
    return result;
}

// A high surrogate without its low half is written as it is.
std::string KUtf8OfUtf16(const std::string& bytes)
{
    std::string out;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        unsigned long c = (unsigned char)bytes[i] | (unsigned char)bytes[i + 1] << 8;
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size()) {
            unsigned long low = (unsigned char)bytes[i + 2] | (unsigned char)bytes[i + 3] << 8;
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        AppendUtf8(out, c);
    }
    return out;
}

static void AppendUnit(std::string& out, unsigned long unit)
{
    out += (char)(unit & 0xFF);
    out += (char)(unit >> 8);
}

std::string KUtf16OfUtf8(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size();) {
        unsigned char first = (unsigned char)text[i];
        int extra = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : 0;
        unsigned long c = extra == 0 ? first : first & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < text.size(); k++)
            c = c << 6 | ((unsigned char)text[i + k] & 0x3F);
        i += extra + 1;
        if (c >= 0x10000) {
            AppendUnit(out, 0xD800 + ((c - 0x10000) >> 10));
            AppendUnit(out, 0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            AppendUnit(out, c);
        }
    }
    return out;
}

// A character that is malformed or has no byte in the code page becomes
// '?', as a text read from a file must still show something.
bool K1252OfUtf8(const std::string& text, std::string& result)
{
    result.clear();
    bool exact = true;
    size_t i = 0;
    while (i < text.size()) {
        unsigned int c = (unsigned char)text[i];
        int more = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        bool valid = more >= 0 && i + more < text.size();
        unsigned int code = more <= 0 ? c : c & (0x3F >> more);
        for (int k = 1; valid && k <= more; k++) {
            unsigned char next = (unsigned char)text[i + k];
            if ((next & 0xC0) != 0x80)
                valid = false;
            code = (code << 6) | (next & 0x3F);
        }
        int byte = valid && code <= 0xFFFF ? K1252OfWide((unsigned short)code) : -1;
        if (byte < 0) {
            exact = false;
            byte = '?';
        }
        result += (char)byte;
        i += valid ? 1 + more : 1;
    }
    return exact;
}
