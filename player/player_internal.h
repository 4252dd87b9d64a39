// What the player's files share: the transcript, the terminal user, and
// the few things the scripted and the terminal user both do.
#ifndef PLAYER_INTERNAL_H
#define PLAYER_INTERNAL_H

#include <string>
#include "wa_hooks.h"

// user.cpp
// Typing replaces the whole text of an edit box, key by key.
void PlayerTypeText(HWND control, const std::string& text);
std::string PlayerWindowText(HWND window);

// terminal_user.cpp
int TerminalAnswerBox(UINT type);
bool TerminalDialogIdle(HWND dialog);
bool TerminalTopIdle(HWND main);

// transcript.cpp
void TranscriptWrite(const std::string& line);
void TranscriptReopen();
// Writes "exit CODE" unless it is written already.
void TranscriptEnd(int code);

// scenario_faults.cpp: the "fault" lines of WINAPI_SCENARIO, applied at start
void ApplyScenarioFaults();

#endif
