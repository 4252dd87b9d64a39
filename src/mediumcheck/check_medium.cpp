// What the medium folder holds that a burnt medium does not (tools/
// mediumcheck.py leaves it out of the copy the run installs from), what the
// run wrote into the registry, and whether the run installs the editor the
// registration step looks for.
#include "checks.h"
#include "report.h"

#include <stdio.h>

struct LeftOut {
    std::string kind;      // outside, pipe, device, socket
    std::string path;      // below the medium, with "\", code page 1252
    std::string linkedTo;  // host path a link leads to, UTF-8; empty: no link
    bool named;            // a [File] source names it
};

static std::vector<LeftOut> s_leftOut;

// KIND, PATH and LINKED-TO a line each (UTF-8).
void ReadLeftOut(const char* path)
{
    FILE* file = fopen(path, "rb");
    if (file == NULL)
        return;
    LeftOut entry;
    entry.named = false;
    std::string shown;
    while (ReadLine(file, entry.kind) && ReadLine(file, shown) && ReadLine(file, entry.linkedTo)) {
        entry.path = To1252(shown);
        s_leftOut.push_back(entry);
    }
    fclose(file);
}

// The source as a path below the medium: "/" read as "\" (Windows opens it
// so), a leading ".\" dropped.
static std::string BelowMedium(const std::string& source)
{
    std::string path = source;
    for (size_t i = 0; i < path.size(); i++)
        if (path[i] == '/')
            path[i] = '\\';
    while (path.compare(0, 2, ".\\") == 0)
        path.erase(0, 2);
    return path;
}

static std::string WhatItIs(const LeftOut& entry)
{
    std::string what = entry.kind == "outside" ? "a link out of the medium folder"
                       : entry.kind == "pipe"  ? "a pipe, not a file"
                       : entry.kind == "socket" ? "a socket, not a file"
                                                : "a device, not a file";
    if (!entry.linkedTo.empty())
        what += entry.kind == "outside" ? " (to " + To1252(entry.linkedTo) + ")"
                                        : " (a link to " + To1252(entry.linkedTo) + ")";
    return what;
}

std::string LeftOutSource(const std::string& source)
{
    std::string path = BelowMedium(source);
    for (size_t i = 0; i < s_leftOut.size(); i++) {
        LeftOut& entry = s_leftOut[i];
        bool same = lstrcmpiA(path.c_str(), entry.path.c_str()) == 0;
        // A link to a folder out of the medium takes the files below it along.
        bool below = entry.kind == "outside" && path.size() > entry.path.size() &&
                     path[entry.path.size()] == '\\' &&
                     lstrcmpiA(path.substr(0, entry.path.size()).c_str(), entry.path.c_str()) == 0;
        if (!same && !below)
            continue;
        entry.named = true;
        std::string what = WhatItIs(entry);
        return entry.kind == "outside" ? what + ", not on a burnt medium"
                                       : what + ", which a burnt medium cannot hold and the check does not read";
    }
    return "";
}

void CheckLeftOut()
{
    for (size_t i = 0; i < s_leftOut.size(); i++) {
        const LeftOut& entry = s_leftOut[i];
        if (entry.named || entry.kind == "outside")
            continue;
        AddProblem(LevelError, 0, "not-a-file",
                   Quote(entry.path) + " on the medium is " + WhatItIs(entry) +
                       ": a burnt medium cannot hold it and the check does not read it; remove it from the medium");
    }
}

// KEY, NAME, TYPE (sz, expand) and TEXT a line each (UTF-8), as
// tools/mediumcheck.py reads them from the run's registry.
void ReadRunValues(const char* path)
{
    FILE* file = fopen(path, "rb");
    if (file == NULL)
        return;
    g_report.run.valuesRead = true;
    std::string key, name, type, text;
    while (ReadLine(file, key) && ReadLine(file, name) && ReadLine(file, type) && ReadLine(file, text)) {
        ValueWritten value = {To1252(key), To1252(name), To1252(text), type == "expand"};
        g_report.run.values.push_back(value);
    }
    fclose(file);
}

// The registration step asks its question, and writes the commands and
// extensions, only when the editor lies in the installation directory.
void CheckEditorInstalled()
{
    std::string editor = ResolvedPath(g_report.proposedDirectory + kProgramFile);
    for (size_t i = 0; i < g_report.files.size(); i++) {
        const FileFound& file = g_report.files[i];
        if (!file.refused && file.sourceFound && lstrcmpiA(ResolvedPath(file.target).c_str(), editor.c_str()) == 0)
            return;
    }
    AddProblem(LevelWarning, 0, "no-editor",
               "no [File] entry installs " + std::string(kProgramFile + 1) + " in the installation directory (" +
                   editor + "): the default-editor question will not come, nothing is associated, and App Paths "
                   "names " + editor + ", a program that is not there; install the editor with the target " +
                   Quote(kProgramFile + 1));
}
