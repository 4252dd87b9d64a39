// What the registration step writes, and the background picture.
#include "checks.h"
#include "report.h"
#include "wa_standin.h"

#include <string.h>

struct RootName {
    const char* logged;  // as the stand-in's call log writes it
    const char* shown;
    HKEY root;
};

static const RootName kRoots[] = {
    {"HKEY_LOCAL_MACHINE\\Software\\Classes\\", "HKCR", HKEY_CLASSES_ROOT},
    {"HKEY_CLASSES_ROOT\\", "HKCR", HKEY_CLASSES_ROOT},
    {"HKEY_LOCAL_MACHINE\\", "HKLM", HKEY_LOCAL_MACHINE},
    {"HKEY_CURRENT_USER\\", "HKCU", HKEY_CURRENT_USER},
};

// Each value set since the log was reset, read back from the registry.
static void TakeValuesWritten()
{
    std::string log = WaRegistryCallLog();
    size_t at = 0;
    while (at < log.size()) {
        size_t end = log.find('\n', at);
        if (end == std::string::npos)
            end = log.size();
        std::string line = log.substr(at, end - at);
        at = end + 1;
        if (line.compare(0, 4, "set ") != 0)
            continue;
        size_t bar = line.find('|');
        std::string path = line.substr(4, bar == std::string::npos ? std::string::npos : bar - 4);
        std::string name = bar == std::string::npos ? "" : line.substr(bar + 1);
        for (size_t r = 0; r < sizeof kRoots / sizeof kRoots[0]; r++) {
            size_t length = strlen(kRoots[r].logged);
            if (path.compare(0, length, kRoots[r].logged) != 0)
                continue;
            std::string key = path.substr(length);
            char text[1024];
            text[0] = 0;
            RegReadValue(kRoots[r].root, key.c_str(), name.c_str(), text, sizeof text);
            ValueWritten value = {std::string(kRoots[r].shown) + "\\" + key, name, text, false};
            g_report.values.push_back(value);
            break;
        }
    }
}

// A word of Suffissi is made a key as it stands: what the author meant and
// what to write instead.
static void CheckSuffix(int line, const std::string& word)
{
    // The words meant: separated by blanks, without a dot or wildcard before them.
    std::string meant;
    bool wordStart = true;
    for (size_t i = 0; i < word.size(); i++) {
        char c = word[i];
        if (c == ',' || c == ';') {
            wordStart = true;
        } else if (!(wordStart && (c == '.' || c == '*'))) {
            if (wordStart && !meant.empty())
                meant += ' ';
            meant += c;
            wordStart = false;
        }
    }
    std::string key = Quote("." + word);
    if (word.find_first_of(",;") != std::string::npos)
        AddProblem(LevelWarning, line, "suffix-separator",
                   "extension " + Quote(word) + " registers the key " + key +
                       ": the program separates extensions by blanks only; write " + Quote(meant) + " instead");
    else if (word[0] == '.' || word[0] == '*')
        AddProblem(LevelWarning, line, "suffix-dot",
                   "extension " + Quote(word) + " registers the key " + key +
                       ": the program puts the dot itself and takes no wildcard; write " + Quote(meant) + " instead");
    if (word.find('\\') != std::string::npos)
        AddProblem(LevelWarning, line, "suffix-backslash",
                   "extension " + Quote(word) + " holds \"\\\": the program makes the key " + key +
                       " below another key and no extension is associated; write the extension alone instead");
}

void CheckRegistration(int start)
{
    if (start >= 0) {
        const char* keys[1] = {GetLoadedText(TextSuffixesKey)};
        CheckKeyLines(GetLoadedText(TextRegisterSection), start, keys, 1);
        ReadSuffixes(start);
        g_report.settings.back().value = GetSetting(SettingSuffixes);
    }
    // The step's own writers, on this check's throwaway registry; the
    // extensions are the keys its own split of the list writes.
    WaRegistryCallLogReset();
    WriteProgramEntries();
    WriteEditorCommands();
    TakeValuesWritten();
    size_t first = g_report.values.size();
    WaRegistryCallLogReset();
    if (GetSetting(SettingSuffixes)[0] != 0)
        AssociateExtensions();
    TakeValuesWritten();
    int line = start >= 0 ? g_report.settings.back().line : 0;
    for (size_t i = first; i < g_report.values.size(); i++) {
        std::string word = g_report.values[i].key.substr(lstrlenA("HKCR\\."));
        g_report.extensions.push_back(word);
        CheckSuffix(line, word);
    }
}

// Bits per pixel and the size of the colour table, from the information
// block the reader has just accepted.
static void TakeColours(const char* path)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return;
    BYTE fileHeader[14];
    BITMAPINFOHEADER header;
    DWORD read = 0;
    if (ReadFile(file, fileHeader, sizeof fileHeader, &read, NULL) && read == sizeof fileHeader &&
        ReadFile(file, &header, sizeof header, &read, NULL) && read == sizeof header) {
        g_report.pictureBits = header.biBitCount;
        g_report.pictureColours = (int)header.biClrUsed;
        if (header.biClrUsed == 0 && header.biBitCount <= 8)
            g_report.pictureColours = 1 << header.biBitCount;
    }
    CloseHandle(file);
}

void CheckPicture(HWND window)
{
    const char* bitmapFile = GetSetting(SettingBitmap);
    g_report.pictureFile = bitmapFile;
    if (bitmapFile[0] == 0)
        return;
    TakeBoxes();
    HBITMAP picture = LoadBackgroundPicture(window);
    std::vector<std::string> boxes = TakeBoxes();
    g_report.picturePath = GetBitmapPath();
    int wanted = GetProgramFolderLength() + lstrlenA(bitmapFile);
    if (wanted > kBitmapPathSize - 1)
        AddProblem(LevelError, 0, "cut-picture",
                   "the picture's path has " + Number(wanted) + " characters: the program cuts it to " +
                       Number(kBitmapPathSize - 1) + " and opens " + Quote(GetBitmapPath()));
    if (picture == NULL) {
        g_report.pictureReadable = false;
        g_report.pictureBox = boxes.empty() ? "(none)" : boxes[0];
        AddProblem(LevelError, 0, "picture-refused",
                   "the picture " + Quote(bitmapFile) + " is refused: the user sees " + g_report.pictureBox);
        return;
    }
    g_report.pictureReadable = true;
    BITMAP info;
    memset(&info, 0, sizeof info);
    GetObjectA(picture, sizeof info, &info);
    g_report.pictureWidth = info.bmWidth;
    g_report.pictureHeight = info.bmHeight;
    TakeColours(GetBitmapPath());
    DeleteObject(picture);
}
