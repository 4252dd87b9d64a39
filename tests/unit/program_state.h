// The program's state as start-up makes it before the script is read: all
// fields empty but the instance and the texts of the string table.
#ifndef TESTS_PROGRAM_STATE_H
#define TESTS_PROGRAM_STATE_H

#include <string.h>
#include "installer/startup.h"
#include "installer/state.h"

inline void StartProgramState()
{
    memset(&g_state, 0, sizeof g_state);
    g_state.instance = GetModuleHandleA(NULL);
    LoadTexts(g_state.instance);
}

#endif
