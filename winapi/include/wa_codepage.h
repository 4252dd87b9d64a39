// Code page 1252 and its conversions (kernel32/codepage.cpp): plain C++,
// shared by the stand-in's kernel, the players that write transcripts and
// the medium check, whose report speaks the code page's texts.
#ifndef WA_CODEPAGE_H
#define WA_CODEPAGE_H

#include <string>

unsigned short KWideOf1252(unsigned char byte);
// -1 when the character has no byte in the code page.
int K1252OfWide(unsigned short wide);
unsigned char KUpper1252(unsigned char byte);
unsigned char KLower1252(unsigned char byte);
std::string KUpperText(const std::string& text);
// Host names and transcripts are UTF-8; Windows names are code page 1252.
std::string KUtf8Of1252(const std::string& text);
// False when a character was malformed or had no byte ('?' in result).
bool K1252OfUtf8(const std::string& text, std::string& result);
// UTF-16 (little-endian bytes, as in a Unicode file) and UTF-8, each way.
std::string KUtf8OfUtf16(const std::string& bytes);
std::string KUtf16OfUtf8(const std::string& text);

#endif
