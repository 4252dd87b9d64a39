// The user's actions of a scenario and the transcript's lines, shared by the
// stand-in's scripted user and the Wine driver (plain C++, no platform calls).
#ifndef SCENARIO_ACTIONS_H
#define SCENARIO_ACTIONS_H

#include <string>
#include <vector>

enum ScenarioActionKind {
    ActionBox,            // box BUTTON     (text = OK/Cancel/Yes/No, id = IDOK...)
    ActionType,           // type ID TEXT   (text in code page 1252)
    ActionClear,          // clear ID
    ActionPress,          // press ID
    ActionKey,            // key [alt+|shift+|ctrl+]NAME   (strokes)
    ActionKeys,           // keys TEXT      (typed as characters, strokes)
    ActionKeyAt,          // key-at NAME TEXT (strokes, text)
    ActionClose,          // close
    ActionCancelAt,       // cancel-at TEXT
    ActionCloseMain,      // close-main
    ActionCloseMainAt,    // close-main-at TEXT
    ActionClick,          // click ID
    ActionDrag            // drag ID TO (down on ID, up on TO)
};

// One key going down or up, as the keyboard gives it: a virtual key, or
// (key 0) a typed character of code page 1252.
struct ScenarioKeyStroke {
    unsigned short key;
    unsigned char character;
    bool up;
};

struct ScenarioAction {
    ScenarioActionKind kind;
    int id;               // control id, or the button's IDOK/IDCANCEL/IDYES/IDNO for box
    int to;               // drag: the control the mouse is let go on
    std::string text;     // code page 1252, {TAB}/{CR} already replaced
    std::string line;     // the directive as written (UTF-8), for "> ..." lines
    std::vector<ScenarioKeyStroke> strokes;  // key, keys, key-at
};

// The actions done in a dialog; the keys among them a box takes too.
bool IsDialogAction(ScenarioActionKind kind);
bool IsKeyAction(ScenarioActionKind kind);

// Reads the action lines of a scenario file; other directives are skipped.
// Returns false with a message on a malformed action line.
bool LoadScenarioActions(const char* path, std::vector<ScenarioAction>& actions, std::string& error);

// Transcript lines (UTF-8, without the line break). Texts are given in 1252.
// icon: MB_ICON* bits of the box style; buttons: MB_TYPEMASK bits.
std::string TranscriptMain(const std::string& caption);
// labels: the buttons' texts from left to right.
std::string TranscriptBox(const std::string& caption, unsigned style, const std::vector<std::string>& labels,
                          bool ownerMain, bool copyShown, const std::string& text);
std::string TranscriptDialog(const std::string& name, const std::string& caption, int left, int top, int right,
                             int bottom);
std::string TranscriptControl(int id, const std::string& text);
std::string TranscriptBar(int id, int left, int top, int right, int bottom);
std::string TranscriptAction(const ScenarioAction& action);
std::string TranscriptUnscripted();
std::string TranscriptExit(int code);

#endif
