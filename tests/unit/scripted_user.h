// Plays a few user actions against the stand-in, and reads back what the
// user saw (the transcript), for the tests of the modal dialogs.
#ifndef TESTS_SCRIPTED_USER_H
#define TESTS_SCRIPTED_USER_H

#include <stdio.h>
#include <stdlib.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "player.h"
#include "wa_standin.h"

class ScriptedUser {
public:
    explicit ScriptedUser(const std::string& folder)
        : scenario_(folder + "/user.scn"), transcript_(folder + "/transcript.txt")
    {
    }

    ~ScriptedUser()
    {
        unsetenv("WINAPI_SCENARIO");
        unsetenv("WINAPI_TRANSCRIPT");
        PlayerRestart();
    }

    // One action a line, in the scenario's words ("type 257 C:\X", "key esc").
    void Play(const std::string& actions)
    {
        std::ofstream(scenario_) << actions << "\n";
        setenv("WINAPI_SCENARIO", scenario_.c_str(), 1);
        setenv("WINAPI_TRANSCRIPT", transcript_.c_str(), 1);
        PlayerRestart();
    }

    std::vector<std::string> Lines() const
    {
        std::ifstream file(transcript_);
        std::vector<std::string> lines;
        std::string line;
        while (std::getline(file, line))
            lines.push_back(line);
        return lines;
    }

    // The transcript's line of one control of the dialog last shown.
    std::string Control(int id) const
    {
        std::string prefix = "  " + std::to_string(id) + " ";
        std::string found;
        for (const std::string& line : Lines())
            if (line.compare(0, prefix.size(), prefix) == 0)
                found = line.substr(prefix.size());
        return found;
    }

    // The message boxes' lines among them.
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> boxes;
        for (const std::string& line : Lines())
            if (line.compare(0, 4, "box ") == 0)
                boxes.push_back(line);
        return boxes;
    }

    bool Saw(const std::string& line) const
    {
        for (const std::string& l : Lines())
            if (l == line)
                return true;
        return false;
    }

    bool SawLineStarting(const std::string& start) const
    {
        for (const std::string& l : Lines())
            if (l.compare(0, start.size(), start) == 0)
                return true;
        return false;
    }

private:
    std::string scenario_;
    std::string transcript_;
};

#endif
