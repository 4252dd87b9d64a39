// The registry tree as a REGEDIT4 file, the form regedit imports: read once,
// rewritten whole after every change through a temporary file and a rename,
// so that the file on disk is always one complete tree. regedit's later form
// ("Windows Registry Editor Version 5.00", UTF-16) is read as well, so that
// a registry exported from a real system can be loaded.
#include "regtree.h"
#include "kernel32/codepage.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kHex = "0123456789abcdef";

// UTF-16 (little-endian) bytes as the ANSI calls give them back: code page
// 1252, "?" for what it cannot show (and then lost is set).
std::string AnsiOfUtf16(const char* bytes, size_t size, bool& lost)
{
    std::string out;
    for (size_t i = 0; i + 1 < size; i += 2) {
        WCHAR wide = (WCHAR)((unsigned char)bytes[i] | (unsigned char)bytes[i + 1] << 8);
        char ansi = '?';
        BOOL defaulted = FALSE;
        if (WideCharToMultiByte(CP_ACP, 0, &wide, 1, &ansi, 1, NULL, &defaulted) != 1 || defaulted)
            lost = true;
        out += ansi;
    }
    return out;
}

// A name or a text of a Unicode file (UTF-8 here) as the tree keeps it;
// what code page 1252 lacks is kept as read in original.
std::string AnsiOfUtf8(const std::string& text, std::string& original)
{
    std::string wide = KUtf16OfUtf8(text);
    bool lost = false;
    std::string ansi = AnsiOfUtf16(wide.data(), wide.size(), lost);
    original = lost ? text : std::string();
    return ansi;
}

// In the UTF-16 form the hex data of strings is UTF-16 too.
bool IsStringType(DWORD type)
{
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// A text that regedit shows as "..." : REG_SZ, one terminating zero at the
// end and nothing before it that a quoted line cannot carry.
bool IsPlainText(const RegValue& value)
{
    if (value.type != REG_SZ || value.data.empty() || value.data.back() != 0)
        return false;
    for (size_t i = 0; i + 1 < value.data.size(); i++) {
        unsigned char c = (unsigned char)value.data[i];
        if (c < 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

void AppendQuoted(std::string& out, const char* text, size_t length)
{
    out += '"';
    for (size_t i = 0; i < length; i++) {
        if (text[i] == '\\' || text[i] == '"')
            out += '\\';
        out += text[i];
    }
    out += '"';
}

// A name or a text as the file shows it: code page 1252 in the REGEDIT4
// form, UTF-8 (made UTF-16 at the end) in the Unicode one, as read where
// it was read so.
std::string Shown(bool unicode, const std::string& text, const std::string& original)
{
    if (!unicode)
        return text;
    return original.empty() ? KUtf8Of1252(text) : original;
}

void AppendValue(std::string& out, const RegValue& value, bool unicode)
{
    if (value.name.empty()) {
        out += '@';
    } else {
        std::string name = Shown(unicode, value.name, value.originalName);
        AppendQuoted(out, name.data(), name.size());
    }
    out += '=';
    std::string bytes = value.data;
    if (unicode && IsStringType(value.type))
        bytes = value.originalData.empty() ? KUtf16OfUtf8(KUtf8Of1252(value.data)) : value.originalData;
    if (IsPlainText(value)) {
        std::string text = value.originalData.empty()
                               ? Shown(unicode, value.data.substr(0, value.data.size() - 1), "")
                               : KUtf8OfUtf16(value.originalData.substr(0, value.originalData.size() - 2));
        AppendQuoted(out, text.data(), text.size());
    } else if (value.type == REG_DWORD && value.data.size() == 4) {
        const unsigned char* b = (const unsigned char*)value.data.data();
        char number[16];
        snprintf(number, sizeof number, "dword:%08x", (unsigned)(b[0] | b[1] << 8 | b[2] << 16 | (unsigned)b[3] << 24));
        out += number;
    } else {
        if (value.type == REG_BINARY) {
            out += "hex:";
        } else {
            char prefix[24];
            snprintf(prefix, sizeof prefix, "hex(%x):", (unsigned)value.type);
            out += prefix;
        }
        for (size_t i = 0; i < bytes.size(); i++) {
            unsigned char c = (unsigned char)bytes[i];
            if (i > 0)
                out += ',';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    out += "\r\n";
}

void AppendKey(std::string& out, const RegKey* key, const std::string& path, bool isRoot, bool unicode)
{
    // Every key gets its section, so that keys without values survive too.
    if (!isRoot || !key->values.empty()) {
        out += "\r\n[" + path + "]\r\n";
        for (const RegValue& value : key->values)
            AppendValue(out, value, unicode);
    }
    for (const auto& child : key->children)
        AppendKey(out, child.get(), path + "\\" + Shown(unicode, child->name, child->originalName), false, unicode);
}

// ---- reading ---------------------------------------------------------------

RegKey* RootForName(RegTree& tree, const std::string& name, bool& classes)
{
    classes = false;
    if (RegNameEqual(name, "HKEY_LOCAL_MACHINE") || RegNameEqual(name, "HKLM"))
        return tree.machine.get();
    if (RegNameEqual(name, "HKEY_CURRENT_USER") || RegNameEqual(name, "HKCU"))
        return tree.user.get();
    if (RegNameEqual(name, "HKEY_USERS") || RegNameEqual(name, "HKU"))
        return tree.users.get();
    if (RegNameEqual(name, "HKEY_CLASSES_ROOT") || RegNameEqual(name, "HKCR")) {
        classes = true;
        return tree.machine.get();
    }
    return nullptr;
}

// The key of a section line's path, created with its parents; null for an
// unknown root.
RegKey* SectionKey(RegTree& tree, const std::string& path)
{
    size_t end = path.find('\\');
    bool classes = false;
    RegKey* key = RootForName(tree, path.substr(0, end), classes);
    if (key == nullptr)
        return nullptr;
    if (classes)
        key = RegMakePath(key, "Software\\Classes");
    if (!tree.unicode)
        return end == std::string::npos ? key : RegMakePath(key, path.substr(end + 1));
    // Name by name, so that each new key keeps its name as read.
    while (end != std::string::npos) {
        size_t start = end + 1;
        end = path.find('\\', start);
        std::string original;
        std::string name = AnsiOfUtf8(path.substr(start, end == std::string::npos ? end : end - start), original);
        if (name.empty())
            continue;
        RegKey* child = RegFindChild(key, name);
        if (child == nullptr) {
            child = RegAddChild(key, name);
            child->originalName = original;
        }
        key = child;
    }
    return key;
}

// Reads a quoted text starting at text[pos] == '"'; pos ends after the
// closing quote. False when the quote is not closed.
bool ReadQuoted(const std::string& text, size_t& pos, std::string& out)
{
    out.clear();
    for (pos++; pos < text.size(); pos++) {
        char c = text[pos];
        if (c == '"') {
            pos++;
            return true;
        }
        if (c == '\\' && pos + 1 < text.size())
            c = text[++pos];
        out += c;
    }
    return false;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool ReadHexBytes(const std::string& text, size_t pos, std::string& out)
{
    out.clear();
    int digits = 0;
    int byte = 0;
    for (; pos < text.size(); pos++) {
        char c = text[pos];
        if (c == ',' || c == ' ' || c == '\t') {
            if (digits > 0)
                out += (char)byte;
            digits = 0;
            byte = 0;
            continue;
        }
        int d = HexDigit(c);
        if (d < 0 || digits == 2)
            return false;
        byte = byte * 16 + d;
        digits++;
    }
    if (digits > 0)
        out += (char)byte;
    return true;
}

// original: the data as read where code page 1252 could not hold it.
bool ReadData(const std::string& text, size_t pos, bool wide, DWORD& type, std::string& data, std::string& original)
{
    original.clear();
    if (pos < text.size() && text[pos] == '"') {
        if (!ReadQuoted(text, pos, data))
            return false;
        if (wide) {
            data = AnsiOfUtf8(data, original);
            if (!original.empty())
                original = KUtf16OfUtf8(original) + std::string(2, '\0');
        }
        data += '\0';
        type = REG_SZ;
        return true;
    }
    std::string rest = text.substr(pos);
    if (rest.compare(0, 6, "dword:") == 0) {
        unsigned long number = strtoul(rest.c_str() + 6, nullptr, 16);
        data.assign(4, '\0');
        for (int i = 0; i < 4; i++)
            data[i] = (char)((number >> (8 * i)) & 0xff);
        type = REG_DWORD;
        return true;
    }
    if (rest.compare(0, 4, "hex:") == 0) {
        type = REG_BINARY;
        return ReadHexBytes(rest, 4, data);
    }
    if (rest.compare(0, 4, "hex(") == 0) {
        size_t close = rest.find("):");
        if (close == std::string::npos)
            return false;
        type = (DWORD)strtoul(rest.c_str() + 4, nullptr, 16);
        if (!ReadHexBytes(rest, close + 2, data))
            return false;
        if (wide && IsStringType(type)) {
            bool lost = false;
            std::string read = data;
            data = AnsiOfUtf16(read.data(), read.size(), lost);
            if (lost)
                original = read;
        }
        return true;
    }
    return false;
}

void ParseValueLine(const std::string& line, bool wide, RegKey* key)
{
    size_t pos = 0;
    std::string name;
    if (line[0] == '@') {
        pos = 1;
    } else if (!ReadQuoted(line, pos, name)) {
        return;
    }
    std::string originalName;
    if (wide)
        name = AnsiOfUtf8(name, originalName);
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
        pos++;
    if (pos >= line.size() || line[pos] != '=')
        return;
    pos++;
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
        pos++;
    DWORD type = REG_NONE;
    std::string data, originalData;
    if (!ReadData(line, pos, wide, type, data, originalData))
        return;
    RegPutValue(key, name, type, data);
    RegValue* value = RegFindValue(key, name);
    if (value->originalName.empty())
        value->originalName = originalName;
    value->originalData = originalData;
}

std::string Trimmed(const std::string& text)
{
    size_t start = 0;
    size_t end = text.size();
    while (start < end && (text[start] == ' ' || text[start] == '\t'))
        start++;
    while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r'))
        end--;
    return text.substr(start, end - start);
}

}  // namespace

std::string RegFileText(const RegTree& tree)
{
    std::string out = tree.unicode ? "Windows Registry Editor Version 5.00\r\n" : "REGEDIT4\r\n";
    AppendKey(out, tree.machine.get(), "HKEY_LOCAL_MACHINE", true, tree.unicode);
    AppendKey(out, tree.user.get(), "HKEY_CURRENT_USER", true, tree.unicode);
    AppendKey(out, tree.users.get(), "HKEY_USERS", true, tree.unicode);
    out += "\r\n";
    return tree.unicode ? "\xFF\xFE" + KUtf16OfUtf8(out) : out;
}

// The first line of a text, without blanks at its end.
static std::string FirstLine(const std::string& text, size_t from)
{
    size_t end = text.find('\n', from);
    return Trimmed(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
}

bool RegParseText(const std::string& file, RegTree& tree, std::string& problem)
{
    bool wide = file.compare(0, 2, "\xFF\xFE") == 0;
    // Only the two forms regedit writes are read: any other (UTF-16 in the
    // other byte order, a text without the header) would be read as an
    // empty tree and saved over.
    if (wide && file.size() % 2 != 0) {
        problem = "its UTF-16 text ends in half a character";
        return false;
    }
    // The Unicode form is read as UTF-8, each name and text then made code
    // page 1252 on its own, so that what that lacks is kept as read.
    std::string text = wide ? KUtf8OfUtf16(file.substr(2)) : file;
    size_t pos = 0;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        pos = 3;
    const char* header = wide ? "Windows Registry Editor Version 5.00" : "REGEDIT4";
    if (FirstLine(text, pos) != header) {
        problem = "it is neither a REGEDIT4 file nor a UTF-16 little-endian one of regedit";
        return false;
    }
    tree.unicode = wide;
    RegKey* key = nullptr;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = Trimmed(text.substr(pos, end - pos));
        pos = end + 1;
        // Long hex data goes on over lines that end in a backslash.
        while (!line.empty() && line.back() == '\\' && line.find("=hex") != std::string::npos && pos < text.size()) {
            end = text.find('\n', pos);
            if (end == std::string::npos)
                end = text.size();
            line.pop_back();
            line += Trimmed(text.substr(pos, end - pos));
            pos = end + 1;
        }
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            size_t close = line.rfind(']');
            std::string path = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
            key = (!path.empty() && path[0] != '-') ? SectionKey(tree, path) : nullptr;
            continue;
        }
        if (key != nullptr && (line[0] == '"' || line[0] == '@'))
            ParseValueLine(line, wide, key);
    }
    return true;
}

// The tree is read whole or not at all: a file that is no file or cannot be
// read or written would be replaced by a poorer one at the next save.
RegFileState RegLoadFile(const std::string& hostPath, RegTree& tree, std::string& problem)
{
    int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT)
        return REG_FILE_MISSING;
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0) {
        problem = strerror(errno);
        if (fd >= 0)
            close(fd);
        return REG_FILE_UNREADABLE;
    }
    if (!S_ISREG(info.st_mode) || (info.st_mode & 0222) == 0) {
        problem = S_ISREG(info.st_mode) ? "it is read-only" : "it is not a file";
        close(fd);
        return REG_FILE_UNREADABLE;
    }
    std::string text;
    char block[8192];
    ssize_t got;
    while ((got = read(fd, block, sizeof block)) != 0) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            problem = strerror(errno);
            close(fd);
            return REG_FILE_UNREADABLE;
        }
        text.append(block, (size_t)got);
    }
    close(fd);
    return RegParseText(text, tree, problem) ? REG_FILE_LOADED : REG_FILE_UNREADABLE;
}

// A process killed during a save leaves its temporary behind; the next save
// removes those of processes that are gone (a live one may be saving now).
static void RemoveStaleTemporaries(const std::string& hostPath)
{
    size_t slash = hostPath.rfind('/');
    std::string folder = slash == std::string::npos ? "." : hostPath.substr(0, slash);
    std::string prefix = (slash == std::string::npos ? hostPath : hostPath.substr(slash + 1)) + ".tmp";
    DIR* listing = opendir(folder.c_str());
    if (!listing)
        return;
    while (struct dirent* entry = readdir(listing)) {
        std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0 || name.size() == prefix.size() ||
            name.find_first_not_of("0123456789", prefix.size()) != std::string::npos)
            continue;
        long pid = atol(name.c_str() + prefix.size());
        if (pid != (long)getpid() && (pid <= 0 || (kill((pid_t)pid, 0) != 0 && errno == ESRCH)))
            unlink((folder + "/" + name).c_str());
    }
    closedir(listing);
}

bool RegSaveFile(const std::string& hostPath, const RegTree& tree)
{
    std::string text = RegFileText(tree);
    std::string temporary = hostPath + ".tmp" + std::to_string((long)getpid());
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < text.size()) {
        ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        if (wrote <= 0) {
            close(fd);
            unlink(temporary.c_str());
            return false;
        }
        done += (size_t)wrote;
    }
    bool good = fsync(fd) == 0;
    good = close(fd) == 0 && good;
    if (!good || rename(temporary.c_str(), hostPath.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    RemoveStaleTemporaries(hostPath);
    return true;
}
