// The machine a fuzz target runs on: a fresh folder, and a user who answers
// every box without a terminal (an empty scenario's user takes the first
// button).
#ifndef TESTS_FUZZ_MACHINE_H
#define TESTS_FUZZ_MACHINE_H

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <windows.h>
#include "player.h"
#include "wa_standin.h"

// Once per process; the folder is /tmp/NAME-XXXXXX.
static inline void PrepareFuzzMachine(const char* name)
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    std::string machine = std::string("/tmp/") + name + "-XXXXXX";
    if (mkdtemp(&machine[0]) == NULL)
        abort();
    WaSetMachineDir(machine.c_str());
    std::string scenario = machine + "/empty.scn";
    FILE* file = fopen(scenario.c_str(), "w");
    if (file == NULL)
        abort();
    fclose(file);
    setenv("WINAPI_SCENARIO", scenario.c_str(), 1);
    setenv("WINAPI_TRANSCRIPT", "/dev/null", 1);
    PlayerRestart();
}

// The fuzzer's bytes as the file at path, whole.
static inline void WriteFuzzInput(const char* path, const uint8_t* data, size_t size)
{
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        abort();
    DWORD written = 0;
    if (size > 0 && (!WriteFile(file, data, (DWORD)size, &written, NULL) || written != size))
        abort();
    CloseHandle(file);
}

#endif
