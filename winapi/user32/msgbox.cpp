// Message boxes: modal to their owner, answered by the user. While one is
// open the thread goes on dispatching to the other windows.
#include "user_internal.h"

namespace {

bool NeverEnds(void*)
{
    return false;
}

}  // namespace

extern "C" int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    if (caption == NULL) caption = "Error";
    if (text == NULL) text = "";
    WaWindow* ownerWindow = WaWindowFrom(owner);
    bool ownerWasEnabled = ownerWindow != NULL && ownerWindow->enabled;
    if (ownerWasEnabled) WaSetEnabled(owner, false);
    WaBoxKeyboard(true);
    WaUserBoxShown(owner, caption, text, type);
    // Whatever is already waiting is handled before the user can answer.
    WaModalLoop(NULL, NeverEnds, NULL, true);
    // Keys pressed before the box came are its own; then the user clicks a
    // button or presses keys (an answer of 0).
    int ids[3];
    int focus = (int)((type & MB_DEFMASK) >> 8);
    if (focus >= WaBoxButtons(type, ids)) focus = 0;
    int answer = WaBoxTakeKeys(type, &focus);
    while (answer == 0) {
        answer = WaUserAnswerBox(owner, caption, text, type);
        if (answer != 0) break;
        if (!WaInputWaiting()) WaUserStuck();
        answer = WaBoxTakeKeys(type, &focus);
    }
    WaBoxKeyboard(false);
    if (ownerWasEnabled && WaWindowFrom(owner) != NULL) WaSetEnabled(owner, true);
    return answer;
}

extern "C" int WaBoxButtons(UINT type, int* ids)
{
    static const int kButtons[6][3] = {{IDOK},         {IDOK, IDCANCEL},       {IDABORT, IDRETRY, IDIGNORE},
                                       {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO}, {IDRETRY, IDCANCEL}};
    static const int kCounts[6] = {1, 2, 3, 3, 2, 2};
    UINT kind = type & MB_TYPEMASK;
    if (kind > 5) kind = 0;
    for (int i = 0; i < kCounts[kind]; ++i) ids[i] = kButtons[kind][i];
    return kCounts[kind];
}

// The labels of Italian Windows, in code page 1252 ("&S\xec" is "&SÃ¬").
extern "C" const char* WaBoxButtonLabel(int id)
{
    static const char* const kLabels[7] = {"OK", "Annulla", "&Interrompi", "&Riprova", "&Ignora", "&S\xec", "&No"};
    return id >= IDOK && id <= IDNO ? kLabels[id - IDOK] : "";
}
