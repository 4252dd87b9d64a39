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
    WaBoxInfo box;
    box.owner = owner;
    box.caption = caption != NULL ? caption : "Error";
    box.text = text != NULL ? text : "";
    box.type = type;
    WaWindow* ownerWindow = WaWindowFrom(owner);
    bool ownerWasEnabled = ownerWindow != NULL && ownerWindow->enabled;
    if (ownerWasEnabled) WaSetEnabled(owner, false);
    WaUserBoxShown(box);
    // Whatever is already waiting is handled before the user can answer.
    WaModalLoop(NULL, NeverEnds, NULL, true);
    int answer = WaUserAnswerBox(box);
    if (ownerWasEnabled && WaWindowFrom(owner) != NULL) WaSetEnabled(owner, true);
    return answer;
}
