// A scenario's key strokes as the keyboard's input events (SendInput), the
// same for the stand-in's scripted user and the Wine driver. Typed
// characters go as Unicode key events, whatever the keyboard's layout.
#ifndef SCENARIO_KEY_INPUT_H
#define SCENARIO_KEY_INPUT_H

#include <windows.h>
#include <vector>
#include "actions.h"

inline std::vector<INPUT> KeyInputs(const std::vector<ScenarioKeyStroke>& strokes)
{
    std::vector<INPUT> inputs;
    for (const ScenarioKeyStroke& stroke : strokes) {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.dwFlags = stroke.up ? KEYEVENTF_KEYUP : 0;
        if (stroke.key != 0) {
            input.ki.wVk = stroke.key;
            input.ki.wScan = (WORD)MapVirtualKeyA(stroke.key, 0);
        } else {
            char narrow = (char)stroke.character;
            WCHAR wide = 0;
            MultiByteToWideChar(1252, 0, &narrow, 1, &wide, 1);
            input.ki.wScan = wide;
            input.ki.dwFlags |= KEYEVENTF_UNICODE;
        }
        inputs.push_back(input);
    }
    return inputs;
}

#endif
