// Names the program takes as written that install somewhere unmeant: an
// application name that climbs out of the Programs folder, an entry with a
// second ";".
#include "checks.h"
#include "report.h"

// Whether a path has a ".." step.
static bool Climbs(const std::string& path)
{
    size_t at = 0;
    for (;;) {
        size_t end = path.find_first_of("\\/", at);
        if (path.substr(at, end == std::string::npos ? std::string::npos : end - at) == "..")
            return true;
        if (end == std::string::npos)
            return false;
        at = end + 1;
    }
}

void CheckApplicationPlace(int line, const std::string& application, const std::string& programsFolder)
{
    if (!Climbs(application))
        return;
    std::string group = ResolvedPath(g_report.groupFolder);
    std::string directory = ResolvedPath(g_report.proposedDirectory);
    std::string below = ResolvedPath(programsFolder) + "\\";
    bool outside = lstrcmpiA(group.substr(0, below.size()).c_str(), below.c_str()) != 0;
    AddProblem(LevelWarning, line, "climbing-application",
               "Applicazione " + Quote(application) + " holds \"..\": the program makes the group folder " + group +
                   (outside ? ", outside the Programs folder " + programsFolder : std::string()) +
                   ", proposes the directory " + directory + " and names the group " + Quote(application) +
                   " in its final report; write a name without \"..\" instead");
}

void CheckSecondSemicolon(int line, const std::string& value, const std::string& target, const std::string& source)
{
    if (target.find(';') == std::string::npos)
        return;
    AddProblem(LevelWarning, line, "second-semicolon",
               "the entry " + Quote(value) + " holds more than one \";\": the program takes the source after the last "
               "one (" + Quote(source) + ") and installs a file named " + Quote(target) +
                   "; write one TARGET;SOURCE a line");
}
