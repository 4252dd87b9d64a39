// The player: the user in front of the stand-in's screen. With
// WINAPI_SCENARIO set, a scripted user plays the scenario's actions and its
// fault lines; otherwise the terminal user asks whoever runs the program.
// Both write the transcript (WINAPI_TRANSCRIPT). Linking the player plugs it
// into the stand-in.
#ifndef PLAYER_H
#define PLAYER_H

// Reads WINAPI_SCENARIO and WINAPI_TRANSCRIPT again: the transcript file is
// started afresh and the scenario's actions are played from the first.
void PlayerRestart();

#endif
