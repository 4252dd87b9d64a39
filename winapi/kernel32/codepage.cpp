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

std::string KUtf8Of1252(const std::string& text)
{
    std::string result;
    for (size_t i = 0; i < text.size(); i++) {
        unsigned int c = KWideOf1252((unsigned char)text[i]);
        if (c < 0x80) {
            result += (char)c;
        } else if (c < 0x800) {
            result += (char)(0xC0 | (c >> 6));
            result += (char)(0x80 | (c & 0x3F));
        } else {
            result += (char)(0xE0 | (c >> 12));
            result += (char)(0x80 | ((c >> 6) & 0x3F));
            result += (char)(0x80 | (c & 0x3F));
        }
    }
    return result;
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
