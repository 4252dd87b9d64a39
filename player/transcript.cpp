// The transcript: one line per event of the run, flushed at once so that a
// process that dies still leaves everything up to that moment.
#include "player_internal.h"
#include "actions.h"

#include <stdio.h>
#include <stdlib.h>

namespace {

FILE* g_file = NULL;
bool g_opened = false;
bool g_echo = false;
bool g_exitWritten = false;

void WriteExitAtEnd(int code, void*);

void Open()
{
    if (g_opened) return;
    g_opened = true;
    static bool watching = false;
    if (!watching) {
        watching = true;
        on_exit(WriteExitAtEnd, NULL);
    }
    // Without a scenario a person watches: the terminal shows every line.
    const char* scenario = getenv("WINAPI_SCENARIO");
    g_echo = scenario == NULL || scenario[0] == 0;
    const char* path = getenv("WINAPI_TRANSCRIPT");
    if (path != NULL && path[0] != 0) g_file = fopen(path, "w");
}

// ExitProcess and a return from main both end up here with the code.
void WriteExitAtEnd(int code, void*)
{
    if (!g_exitWritten) TranscriptWrite(TranscriptExit(code));
}

}  // namespace

void TranscriptReopen()
{
    if (g_file != NULL) fclose(g_file);
    g_file = NULL;
    g_opened = false;
    g_exitWritten = false;
    Open();
}

void TranscriptWrite(const std::string& line)
{
    Open();
    if (line.compare(0, 5, "exit ") == 0) g_exitWritten = true;
    if (g_file != NULL) {
        fprintf(g_file, "%s\n", line.c_str());
        fflush(g_file);
    }
    if (g_echo) {
        printf("%s\n", line.c_str());
        fflush(stdout);
    }
}

void TranscriptEnd(int code)
{
    if (!g_exitWritten) TranscriptWrite(TranscriptExit(code));
}
