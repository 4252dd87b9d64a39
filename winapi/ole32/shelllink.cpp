// The binary shell-link format: a 76-byte header, a LinkInfo block naming the
// target on a fixed local drive, and the optional strings, in ANSI.
#include <string.h>
#include "shelllink.h"

enum {
    kHeaderSize = 0x4C,
    kHasLinkTargetIDList = 0x01,
    kHasLinkInfo = 0x02,
    kHasName = 0x04,
    kHasRelativePath = 0x08,
    kHasWorkingDir = 0x10,
    kHasArguments = 0x20,
    kHasIconLocation = 0x40,
    kIsUnicode = 0x80,
    kVolumeIDAndLocalBasePath = 0x01,
    kLinkInfoHeaderSize = 0x1C,
    kVolumeIDHeaderSize = 0x10,
    kDriveFixed = 3,
};

// Any constant serves; this is what Wine reports for its C: drive here.
static const DWORD kVolumeSerial = 0x43000000;

static void PutWord(std::string& out, WORD value)
{
    out += (char)(value & 0xFF);
    out += (char)(value >> 8);
}

static void PutDword(std::string& out, DWORD value)
{
    PutWord(out, (WORD)(value & 0xFFFF));
    PutWord(out, (WORD)(value >> 16));
}

static void PutCountedString(std::string& out, const std::string& text)
{
    // As Wine does, the terminator is written and counted: readers such as
    // lnkinfo reject a string of count 0, and an empty description is common.
    // The count is 16 bits wide; longer texts are cut.
    size_t count = text.size() > 0xFFFE ? 0xFFFE : text.size();
    PutWord(out, (WORD)(count + 1));
    out.append(text, 0, count);
    out += '\0';
}

static std::string EncodeLinkInfo(const std::string& path)
{
    std::string info;
    DWORD volumeSize = kVolumeIDHeaderSize + 1;
    DWORD pathOffset = kLinkInfoHeaderSize + volumeSize;
    DWORD suffixOffset = pathOffset + (DWORD)path.size() + 1;
    DWORD total = suffixOffset + 1;
    PutDword(info, total);
    PutDword(info, kLinkInfoHeaderSize);
    PutDword(info, kVolumeIDAndLocalBasePath);
    PutDword(info, kLinkInfoHeaderSize);  // VolumeID follows the header
    PutDword(info, pathOffset);
    PutDword(info, 0);  // no network location
    PutDword(info, suffixOffset);
    PutDword(info, volumeSize);
    PutDword(info, kDriveFixed);
    PutDword(info, kVolumeSerial);
    PutDword(info, kVolumeIDHeaderSize);  // the empty label right after
    info += '\0';
    info += path;
    info += '\0';
    info += '\0';  // empty common path suffix
    return info;
}

std::string WaEncodeLink(const WaLinkData& link)
{
    DWORD flags = 0;
    if (!link.path.empty()) flags |= kHasLinkInfo;
    if (link.hasDescription) flags |= kHasName;
    if (link.hasRelativePath) flags |= kHasRelativePath;
    if (link.hasWorkingDir) flags |= kHasWorkingDir;
    if (link.hasArguments) flags |= kHasArguments;
    if (link.hasIcon) flags |= kHasIconLocation;

    std::string out;
    PutDword(out, kHeaderSize);
    PutDword(out, CLSID_ShellLink.Data1);
    PutWord(out, CLSID_ShellLink.Data2);
    PutWord(out, CLSID_ShellLink.Data3);
    out.append((const char*)CLSID_ShellLink.Data4, 8);
    PutDword(out, flags);
    PutDword(out, 0);  // file attributes, three times and size stay 0 as Wine leaves them
    out.append(24, '\0');
    PutDword(out, 0);
    PutDword(out, (DWORD)link.iconIndex);
    PutDword(out, (DWORD)link.showCmd);
    PutWord(out, link.hotkey);
    out.append(10, '\0');  // reserved

    if (flags & kHasLinkInfo) out += EncodeLinkInfo(link.path);
    if (flags & kHasName) PutCountedString(out, link.description);
    if (flags & kHasRelativePath) PutCountedString(out, link.relativePath);
    if (flags & kHasWorkingDir) PutCountedString(out, link.workingDir);
    if (flags & kHasArguments) PutCountedString(out, link.arguments);
    if (flags & kHasIconLocation) PutCountedString(out, link.iconPath);
    PutDword(out, 0);  // terminal block: no extra data
    return out;
}

// A cursor over the file's bytes that refuses to read past the end.
struct Reader {
    const std::string& bytes;
    size_t at;
    bool ok;

    bool Has(size_t count) const { return ok && at <= bytes.size() && bytes.size() - at >= count; }
    DWORD Get(size_t offset, int width) const {
        DWORD value = 0;
        for (int i = width - 1; i >= 0; i--) value = (value << 8) | (BYTE)bytes[offset + i];
        return value;
    }
    DWORD Take(int width) {
        if (!Has(width)) {
            ok = false;
            return 0;
        }
        DWORD value = Get(at, width);
        at += width;
        return value;
    }
};

static std::string ZeroEnded(const std::string& bytes, size_t from, size_t end)
{
    std::string text;
    while (from < end && bytes[from] != '\0') text += bytes[from++];
    return text;
}

static bool TakeCountedString(Reader& in, bool unicode, std::string& text)
{
    size_t count = in.Take(2);
    size_t width = unicode ? 2 : 1;
    if (!in.Has(count * width)) return false;
    text.clear();
    for (size_t i = 0; i < count; i++) {
        DWORD unit = in.Get(in.at + i * width, (int)width);
        // Some writers count the terminator as well; it is not part of the text.
        if (unit == 0) break;
        text += unit < 0x100 ? (char)unit : '?';
    }
    in.at += count * width;
    return true;
}

bool WaDecodeLink(const std::string& bytes, WaLinkData& link)
{
    Reader in = {bytes, 0, true};
    if (in.Take(4) != kHeaderSize || !in.Has(kHeaderSize - 4)) return false;
    if (in.Get(4, 4) != CLSID_ShellLink.Data1 || memcmp(bytes.data() + 12, CLSID_ShellLink.Data4, 8) != 0)
        return false;
    DWORD flags = in.Get(0x14, 4);
    link = WaLinkData();
    link.iconIndex = (int)in.Get(0x38, 4);
    link.showCmd = (int)in.Get(0x3C, 4);
    link.hotkey = (WORD)in.Get(0x40, 2);
    in.at = kHeaderSize;

    if (flags & kHasLinkTargetIDList) in.at += in.Take(2);
    if (flags & kHasLinkInfo) {
        size_t start = in.at;
        size_t size = in.Take(4);
        if (!in.ok || size < kLinkInfoHeaderSize || bytes.size() - start < size) return false;
        size_t end = start + size;
        DWORD infoFlags = in.Get(start + 8, 4);
        if (infoFlags & kVolumeIDAndLocalBasePath) {
            link.path = ZeroEnded(bytes, start + in.Get(start + 16, 4), end);
            link.path += ZeroEnded(bytes, start + in.Get(start + 24, 4), end);
        }
        in.at = end;
    }
    bool unicode = (flags & kIsUnicode) != 0;
    struct {
        DWORD flag;
        std::string* text;
        bool* present;
    } strings[] = {
        {kHasName, &link.description, &link.hasDescription},
        {kHasRelativePath, &link.relativePath, &link.hasRelativePath},
        {kHasWorkingDir, &link.workingDir, &link.hasWorkingDir},
        {kHasArguments, &link.arguments, &link.hasArguments},
        {kHasIconLocation, &link.iconPath, &link.hasIcon},
    };
    for (auto& s : strings) {
        if ((flags & s.flag) == 0) continue;
        if (!TakeCountedString(in, unicode, *s.text)) return false;
        *s.present = true;
    }
    return in.ok;
}
