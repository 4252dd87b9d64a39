// Reading the user's actions of a scenario and writing transcript lines.
// Shared by the stand-in's scripted user and the Wine driver, so that both
// platforms describe a run with the same bytes (and the same code page
// 1252, the stand-in's own).
#include "actions.h"
#include "wa_codepage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A scenario is UTF-8; the program's texts are code page 1252.
std::string Utf8To1252(const std::string& text)
{
    std::string result;
    K1252OfUtf8(text, result);
    return result;
}

// Replaces the {TAB} and {CR} stand-ins of a scenario TEXT.
std::string ExpandKeys(const std::string& text)
{
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, 5, "{TAB}") == 0) {
            out += '\t';
            i += 5;
        } else if (text.compare(i, 4, "{CR}") == 0) {
            out += '\r';
            i += 4;
        } else {
            out += text[i++];
        }
    }
    return out;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Splits off the first word of rest; rest keeps what follows the one
// blank after it (TEXT arguments may start with further blanks).
std::string TakeWord(std::string& rest)
{
    size_t start = 0;
    while (start < rest.size() && IsBlank(rest[start])) ++start;
    size_t end = start;
    while (end < rest.size() && !IsBlank(rest[end])) ++end;
    std::string word = rest.substr(start, end - start);
    rest = end < rest.size() ? rest.substr(end + 1) : std::string();
    return word;
}

bool OnlyBlanks(const std::string& text)
{
    for (char c : text) {
        if (!IsBlank(c)) return false;
    }
    return true;
}

bool ParseId(const std::string& word, int& id)
{
    if (word.empty()) return false;
    char* end = nullptr;
    long value = std::strtol(word.c_str(), &end, 10);
    if (*end != '\0') return false;
    id = static_cast<int>(value);
    return true;
}

// A box's buttons by id (IDOK = 1 ... IDNO = 7), as scenarios name them.
const char* const kButtonNames[] = {"OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No"};

bool BoxButtonId(const std::string& name, int& id)
{
    for (int i = 0; i < 7; ++i) {
        if (name == kButtonNames[i]) {
            id = i + 1;
            return true;
        }
    }
    return false;
}

// The keys a scenario names, by their virtual-key codes.
struct NamedKey {
    const char* name;
    unsigned short key;
};
const NamedKey kKeys[] = {{"enter", 0x0D}, {"esc", 0x1B},  {"tab", 0x09},    {"space", 0x20},  {"backspace", 0x08},
                          {"delete", 0x2E}, {"home", 0x24}, {"end", 0x23},    {"left", 0x25},   {"up", 0x26},
                          {"right", 0x27},  {"down", 0x28}};
const NamedKey kModifiers[] = {{"alt", 0x12}, {"shift", 0x10}, {"ctrl", 0x11}};

unsigned short KeyCode(const std::string& name, const NamedKey* table, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (name == table[i].name) return table[i].key;
    }
    return 0;
}

// A letter or a digit is its own key; 0 for any other name.
unsigned short CharacterKey(const std::string& name)
{
    if (name.size() != 1) return 0;
    if (name[0] >= 'a' && name[0] <= 'z') return static_cast<unsigned short>(name[0] - 'a' + 'A');
    return name[0] >= '0' && name[0] <= '9' ? static_cast<unsigned short>(name[0]) : 0;
}

// "alt+shift+i": the modifiers go down in order, the key goes down and up,
// the modifiers come up in reverse.
bool KeyStrokes(const std::string& spec, std::vector<ScenarioKeyStroke>& strokes)
{
    std::vector<unsigned short> held;
    size_t start = 0;
    for (;;) {
        size_t plus = spec.find('+', start);
        std::string part = spec.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        if (plus == std::string::npos) {
            unsigned short key = KeyCode(part, kKeys, sizeof kKeys / sizeof kKeys[0]);
            if (key == 0) key = CharacterKey(part);
            if (key == 0) return false;
            held.push_back(key);
            break;
        }
        unsigned short modifier = KeyCode(part, kModifiers, sizeof kModifiers / sizeof kModifiers[0]);
        if (modifier == 0) return false;
        held.push_back(modifier);
        start = plus + 1;
    }
    for (unsigned short key : held) strokes.push_back({key, 0, false});
    for (size_t i = held.size(); i-- > 0;) strokes.push_back({held[i], 0, true});
    return true;
}

// Each character of TEXT pressed and let go.
void TypedStrokes(const std::string& text1252, std::vector<ScenarioKeyStroke>& strokes)
{
    for (char c : text1252) {
        strokes.push_back({0, static_cast<unsigned char>(c), false});
        strokes.push_back({0, static_cast<unsigned char>(c), true});
    }
}

// Parses one action line; returns 0 when it is an action, 1 when it is
// another directive, -1 when it is a malformed action.
int ParseAction(const std::string& line, ScenarioAction& action)
{
    std::string rest = line;
    std::string word = TakeWord(rest);
    action.line = line;
    action.id = 0;
    action.to = 0;
    action.text.clear();
    action.strokes.clear();
    if (word == "box") {
        action.kind = ActionBox;
        action.text = TakeWord(rest);
        return BoxButtonId(action.text, action.id) && OnlyBlanks(rest) ? 0 : -1;
    }
    if (word == "type" || word == "clear" || word == "press") {
        action.kind = word == "type" ? ActionType : word == "clear" ? ActionClear : ActionPress;
        if (!ParseId(TakeWord(rest), action.id)) return -1;
        if (action.kind == ActionType) {
            action.text = Utf8To1252(ExpandKeys(rest));
            return 0;
        }
        return OnlyBlanks(rest) ? 0 : -1;
    }
    if (word == "click") {
        action.kind = ActionClick;
        if (!ParseId(TakeWord(rest), action.id)) return -1;
        action.to = action.id;
        return OnlyBlanks(rest) ? 0 : -1;
    }
    if (word == "drag") {
        action.kind = ActionDrag;
        if (!ParseId(TakeWord(rest), action.id) || !ParseId(TakeWord(rest), action.to)) return -1;
        return OnlyBlanks(rest) ? 0 : -1;
    }
    if (word == "key" || word == "key-at") {
        action.kind = word == "key" ? ActionKey : ActionKeyAt;
        if (!KeyStrokes(TakeWord(rest), action.strokes)) return -1;
        if (action.kind == ActionKeyAt) {
            action.text = Utf8To1252(ExpandKeys(rest));
            return 0;
        }
        return OnlyBlanks(rest) ? 0 : -1;
    }
    if (word == "keys") {
        action.kind = ActionKeys;
        action.text = Utf8To1252(ExpandKeys(rest));
        TypedStrokes(action.text, action.strokes);
        return action.text.empty() ? -1 : 0;
    }
    if (word == "close" || word == "close-main") {
        action.kind = word == "close" ? ActionClose : ActionCloseMain;
        return OnlyBlanks(rest) ? 0 : -1;
    }
    if (word == "cancel-at" || word == "close-main-at") {
        action.kind = word == "cancel-at" ? ActionCancelAt : ActionCloseMainAt;
        action.text = Utf8To1252(ExpandKeys(rest));
        return 0;
    }
    return 1;
}

// A line break in a text is written {LF}, so that an event stays one line.
std::string Quoted(const std::string& text1252)
{
    std::string text = KUtf8Of1252(text1252);
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at))
        text.replace(at, 1, "{LF}");
    return "\"" + text + "\"";
}

std::string RectText(int left, int top, int right, int bottom)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "rect=%d,%d,%d,%d", left, top, right, bottom);
    return buffer;
}

const char* IconName(unsigned style)
{
    switch (style & 0xF0) {
    case 0x10: return "error";
    case 0x20: return "question";
    case 0x30: return "warning";
    case 0x40: return "information";
    default: return "none";
    }
}

const char* ButtonsName(unsigned style)
{
    switch (style & 0x0F) {
    case 1: return "OK+Cancel";
    case 2: return "Abort+Retry+Ignore";
    case 3: return "Yes+No+Cancel";
    case 4: return "Yes+No";
    case 5: return "Retry+Cancel";
    default: return "OK";
    }
}

}  // namespace

bool IsDialogAction(ScenarioActionKind kind)
{
    switch (kind) {
    case ActionType:
    case ActionClear:
    case ActionPress:
    case ActionKey:
    case ActionKeys:
    case ActionClose:
    case ActionClick:
    case ActionDrag:
        return true;
    default:
        return false;
    }
}

bool IsKeyAction(ScenarioActionKind kind)
{
    return kind == ActionKey || kind == ActionKeys;
}

bool LoadScenarioActions(const char* path, std::vector<ScenarioAction>& actions, std::string& error)
{
    actions.clear();
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        error = std::string("cannot open scenario ") + path;
        return false;
    }
    std::string content;
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) content.append(chunk, got);
    std::fclose(file);

    bool inScript = false;
    int lineNumber = 0;
    size_t pos = 0;
    while (pos < content.size()) {
        size_t end = content.find('\n', pos);
        if (end == std::string::npos) end = content.size();
        std::string line = content.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();

        std::string rest = line;
        std::string first = TakeWord(rest);
        // The lines of a script block are the medium's file, not directives.
        if (inScript) {
            if (first == "end" && rest.empty()) inScript = false;
            continue;
        }
        if (first == "script" || first == "script-nobreak") {
            inScript = true;
            continue;
        }
        if (first.empty() || first[0] == '#') continue;

        size_t start = 0;
        while (start < line.size() && IsBlank(line[start])) ++start;
        ScenarioAction action;
        int kind = ParseAction(line.substr(start), action);
        if (kind < 0) {
            error = std::string(path) + ":" + std::to_string(lineNumber) + ": bad action: " + line;
            return false;
        }
        if (kind == 0) actions.push_back(action);
    }
    return true;
}

std::string TranscriptMain(const std::string& caption)
{
    return "main " + Quoted(caption);
}

std::string TranscriptBox(const std::string& caption, unsigned style, const std::vector<std::string>& labels,
                          bool ownerMain, bool copyShown, const std::string& text)
{
    std::string line = "box " + Quoted(caption) + " " + IconName(style) + " " + ButtonsName(style) + " labels=";
    for (size_t i = 0; i < labels.size(); ++i) line += (i > 0 ? "|" : "") + KUtf8Of1252(labels[i]);
    line += ownerMain ? " owner=main" : " owner=none";
    if (copyShown) line += " copy=shown";
    return line + " " + Quoted(text);
}

std::string TranscriptDialog(const std::string& name, const std::string& caption, int left, int top, int right,
                             int bottom)
{
    return "dialog " + name + " " + Quoted(caption) + " " + RectText(left, top, right, bottom);
}

std::string TranscriptControl(int id, const std::string& text)
{
    return "  " + std::to_string(id) + " " + Quoted(text);
}

std::string TranscriptBar(int id, int left, int top, int right, int bottom)
{
    return "  bar " + std::to_string(id) + " " + RectText(left, top, right, bottom);
}

std::string TranscriptAction(const ScenarioAction& action)
{
    return "> " + action.line;
}

std::string TranscriptUnscripted()
{
    return "! unscripted";
}

std::string TranscriptExit(int code)
{
    return "exit " + std::to_string(code);
}
