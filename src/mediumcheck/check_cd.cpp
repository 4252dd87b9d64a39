// --cd-names 8.3: whether the names the program opens are still there on a
// CD burnt with ISO 9660 level-1 names only (8.3, upper case; Windows
// matches them without regard to case).
#include "checks.h"
#include "report.h"

static bool IsDChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// One name of the path: a folder takes up to 8 characters, a file up to 8
// and an extension of up to 3.
static bool IsCdName(const std::string& name, bool folder)
{
    size_t dot = name.find('.');
    std::string stem = name.substr(0, dot);
    std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (stem.empty() || stem.size() > 8 || extension.size() > 3 || (folder && dot != std::string::npos))
        return false;
    for (size_t i = 0; i < stem.size(); i++)
        if (!IsDChar(stem[i]))
            return false;
    for (size_t i = 0; i < extension.size(); i++)
        if (!IsDChar(extension[i]))
            return false;
    return true;
}

// The name cut to 8.3 of the characters a level-1 CD keeps.
static std::string CdName(const std::string& name, bool folder)
{
    size_t dot = folder ? std::string::npos : name.rfind('.');
    std::string stem, extension;
    for (size_t i = 0; i < name.size() && i < dot && stem.size() < 8; i++)
        if (IsDChar(name[i]))
            stem += name[i];
    for (size_t i = dot == std::string::npos ? name.size() : dot + 1; i < name.size() && extension.size() < 3; i++)
        if (IsDChar(name[i]))
            extension += name[i];
    return KUpperText((stem.empty() ? "_" : stem) + (extension.empty() ? "" : "." + extension));
}

static void CheckCdPath(int line, const std::string& what, const std::string& path)
{
    std::string offending, suggested;
    size_t at = 0;
    int depth = 0;
    while (at <= path.size()) {
        size_t end = path.find('\\', at);
        bool folder = end != std::string::npos;
        if (!folder)
            end = path.size();
        std::string name = path.substr(at, end - at);
        if (!IsCdName(name, folder) && offending.empty()) {
            offending = name;
            suggested = CdName(name, folder);
        }
        if (folder)
            depth++;
        at = end + 1;
    }
    if (!offending.empty())
        AddProblem(LevelError, line, "cd-name",
                   what + " " + Quote(path) + " is not on a CD with 8.3 names: " + Quote(offending) +
                       " is burnt under another name and the program cannot open it; name it " + Quote(suggested) +
                       " on the medium and in the script instead");
    else if (depth > 7)
        AddProblem(LevelError, line, "cd-depth",
                   what + " " + Quote(path) + " lies more than 8 folders deep: a level-1 CD does not hold it; "
                   "put it higher up instead");
}

void CheckCdNames(const char* programName)
{
    CheckCdPath(0, "the setup program", programName);
    std::string script = g_report.script.substr(g_report.script.rfind('\\') + 1);
    CheckCdPath(0, "the script", script);
    for (size_t i = 0; i < g_report.files.size(); i++)
        if (!g_report.files[i].source.empty())
            CheckCdPath(g_report.files[i].line, "source", g_report.files[i].source);
    if (!g_report.pictureFile.empty()) {
        CheckCdPath(SettingLine(GetLoadedText(TextBitmapKey)), "the picture", g_report.pictureFile);
    }
}
