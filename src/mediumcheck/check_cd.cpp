// --cd-names 8.3|joliet: whether each file the program opens is still there,
// under the name it opens, on a CD that xorriso burns from the medium (ISO
// 9660 level 1, with or without Joliet, no Rock Ridge). What xorriso names
// each file comes from a list that tools/mediumcheck.py learns from xorriso
// itself: medium path, image path (empty when left out), what is left out
// (link, special, size, path), why; "/" between names, UTF-8. A name
// matches on the CD as on the medium, without regard to case.
#include "checks.h"
#include "report.h"
#include "wa_standin.h"

#include <map>
#include <set>

struct ImageName {
    std::string image;  // code page 1252, "\" between names; empty: left out
    std::string kind;
    std::string why;
};

static std::map<std::string, ImageName> s_names;  // by medium path, upper case, "\" between names
// Each name of each folder, of the medium and of the image ("FOLDER\NAME",
// upper case): the medium paths of the files or folders that have it.
static std::map<std::string, std::set<std::string> > s_owners;
static bool s_joliet;

static std::string Backslashed(const std::string& path)
{
    std::string out = path;
    for (size_t i = 0; i < out.size(); i++)
        if (out[i] == '/')
            out[i] = '\\';
    return out;
}

static std::vector<std::string> Parts(const std::string& path)
{
    std::vector<std::string> parts;
    size_t at = 0;
    for (;;) {
        size_t end = path.find('\\', at);
        parts.push_back(path.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos)
            return parts;
        at = end + 1;
    }
}

static std::string Joined(const std::vector<std::string>& parts, size_t count)
{
    std::string out;
    for (size_t i = 0; i < count && i < parts.size(); i++)
        out += (i ? "\\" : "") + parts[i];
    return out;
}

static std::string NameKey(const std::string& folder, const std::string& name)
{
    return KUpperText(folder + "\\" + name);
}

// Whether anything but owner has the name in the folder.
static bool Taken(const std::string& folder, const std::string& name, const std::string& owner)
{
    std::map<std::string, std::set<std::string> >::const_iterator found = s_owners.find(NameKey(folder, name));
    if (found == s_owners.end())
        return false;
    return found->second.size() > 1 || found->second.count(KUpperText(owner)) == 0;
}

// Every name of the medium and of the image takes its place in its folder,
// so that no suggestion collides with one. The image keeps the medium's
// folders (xorriso moves none), so both have the same number of parts.
static bool ReadNames(const char* listPath)
{
    FILE* file = fopen(listPath, "rb");
    if (file == NULL)
        return false;
    std::string line;
    while (ReadLine(file, line)) {
        size_t tab = line.find('\t');
        size_t second = tab == std::string::npos ? std::string::npos : line.find('\t', tab + 1);
        size_t third = second == std::string::npos ? std::string::npos : line.find('\t', second + 1);
        if (third == std::string::npos)
            continue;
        std::string medium = Backslashed(To1252(line.substr(0, tab)));
        ImageName name;
        name.image = Backslashed(To1252(line.substr(tab + 1, second - tab - 1)));
        name.kind = line.substr(second + 1, third - second - 1);
        name.why = To1252(line.substr(third + 1));
        s_names[KUpperText(medium)] = name;
        std::vector<std::string> parts = Parts(medium);
        std::vector<std::string> imageParts = Parts(name.image);
        for (size_t i = 0; i < parts.size(); i++) {
            std::string owner = KUpperText(Joined(parts, i + 1));
            s_owners[NameKey(Joined(parts, i), parts[i])].insert(owner);
            if (!name.image.empty() && i < imageParts.size())
                s_owners[NameKey(Joined(parts, i), imageParts[i])].insert(owner);
        }
    }
    fclose(file);
    return true;
}

// The medium path of what the program opens, "\" between names as they are
// on the medium; empty when it lies outside the medium's folder.
static std::string MediumPath(const std::string& windowsPath)
{
    char root[4096], host[4096];
    int rootSize = WaHostPath("D:\\", root, sizeof root);
    int size = WaHostPath(windowsPath.c_str(), host, sizeof host);
    if (rootSize <= 0 || size <= rootSize + 1 || std::string(host, rootSize) != root || host[rootSize] != '/')
        return "";
    return Backslashed(To1252(host + rootSize + 1));
}

// A name that xorriso keeps as it is and that nothing else in the folder
// has: the image's own name, else that name with a number at the end of its
// base (8 characters at most on a level-1 image, 64 with the extension in
// Joliet).
static std::string Suggested(const std::string& folder, const std::string& imageName, const std::string& owner)
{
    if (!Taken(folder, imageName, owner))
        return imageName;
    size_t dot = imageName.rfind('.');
    if (dot == 0)
        dot = std::string::npos;
    std::string base = imageName.substr(0, dot);
    std::string extension = dot == std::string::npos ? "" : imageName.substr(dot);
    size_t room = s_joliet ? 64 - (extension.empty() ? 0 : extension.size() - 1) : 8;
    for (int number = 1; number < 1000; number++) {
        std::string digits = Number(number);
        std::string candidate = base.substr(0, room > digits.size() ? room - digits.size() : 0) + digits + extension;
        if (!Taken(folder, candidate, owner)) {
            s_owners[NameKey(folder, candidate)].insert(KUpperText(owner));
            return candidate;
        }
    }
    return imageName;
}

static std::string Remedy(const std::string& kind)
{
    if (kind == "link")
        return "put the file itself on the medium instead of the link";
    if (kind == "special")
        return "put a regular file there instead";
    if (kind == "size")
        return "make the file smaller";
    return "give it a shorter path";
}

static void CheckCdPath(int line, const std::string& what, const std::string& shownPath, const std::string& windowsPath)
{
    std::string medium = MediumPath(windowsPath);
    std::map<std::string, ImageName>::const_iterator found = s_names.find(KUpperText(medium));
    if (medium.empty() || found == s_names.end())
        return;  // not a file of the medium: the other checks say so
    const char* cd = s_joliet ? "a CD with Joliet names" : "a CD with 8.3 names";
    const ImageName& name = found->second;
    if (name.image.empty()) {
        AddProblem(LevelError, line, "cd-dropped",
                   what + " " + Quote(shownPath) + " is not on " + cd + ": xorriso leaves " + Quote(medium) +
                       " out (" + name.why + ") and the program cannot open it; " + Remedy(name.kind));
        return;
    }
    std::vector<std::string> mediumParts = Parts(medium);
    std::vector<std::string> imageParts = Parts(name.image);
    for (size_t i = 0; i < mediumParts.size() && i < imageParts.size(); i++) {
        if (KUpperText(mediumParts[i]) == KUpperText(imageParts[i]))
            continue;
        std::string suggestion = Suggested(Joined(mediumParts, i), imageParts[i], Joined(mediumParts, i + 1));
        bool isFolder = i + 1 < mediumParts.size();
        AddProblem(LevelError, line, "cd-name",
                   what + " " + Quote(shownPath) + " is not on " + cd + " under that name: xorriso burns " +
                       Quote(medium) + " as " + Quote(name.image) + " and the program cannot open it; rename " +
                       (isFolder ? "the folder " : "") + Quote(mediumParts[i]) + " to " + Quote(suggestion) +
                       " on the medium and in the script");
        return;
    }
}

void CheckCdNames(const char* mode, const char* listPath, const char* programPath)
{
    s_joliet = std::string(mode) == "joliet";
    if (!ReadNames(listPath)) {
        AddProblem(LevelError, 0, "cd-list", "the names of the CD image cannot be read from " + Quote(listPath));
        return;
    }
    std::string program = programPath;
    CheckCdPath(0, "the setup program", program.substr(program.rfind('\\') + 1), program);
    CheckCdPath(0, "the script", g_report.script.substr(g_report.script.rfind('\\') + 1), g_report.script);
    for (size_t i = 0; i < g_report.files.size(); i++)
        if (!g_report.files[i].source.empty() && g_report.files[i].sourceFound)
            CheckCdPath(g_report.files[i].line, "source", g_report.files[i].source, g_report.files[i].sourcePath);
    if (!g_report.pictureFile.empty())
        CheckCdPath(SettingLine(GetLoadedText(TextBitmapKey)), "the picture", g_report.pictureFile, g_report.picturePath);
}
