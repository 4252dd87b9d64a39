// The user plugged in through wa_hooks.h, and what happens when nobody is:
// a box takes its first button and a wait for the user ends the process.
#include "user_internal.h"
#include "wa_hooks.h"

#include <stdlib.h>

namespace {

const WaHooks* g_hooks = NULL;

}  // namespace

extern "C" void WaSetHooks(const WaHooks* hooks)
{
    g_hooks = hooks;
}

void WaProcessStart()
{
    if (g_hooks != NULL && g_hooks->processStart != NULL) g_hooks->processStart();
}

void WaEndProcess(int code)
{
    if (g_hooks != NULL && g_hooks->processEnd != NULL) g_hooks->processEnd(code);
    exit(code);
}

void WaUserMainShown(HWND window)
{
    if (g_hooks != NULL && g_hooks->mainShown != NULL) g_hooks->mainShown(window);
}

void WaUserBoxShown(HWND owner, const char* caption, const char* text, UINT type)
{
    if (g_hooks != NULL && g_hooks->boxShown != NULL) g_hooks->boxShown(owner, caption, text, type);
}

int WaUserAnswerBox(HWND owner, const char* caption, const char* text, UINT type)
{
    if (g_hooks != NULL && g_hooks->boxAnswer != NULL) return g_hooks->boxAnswer(owner, caption, text, type);
    int ids[3];
    WaBoxButtons(type, ids);
    return ids[0];
}

void WaUserDialogShown(HWND dialog)
{
    if (g_hooks != NULL && g_hooks->dialogShown != NULL) g_hooks->dialogShown(dialog);
}

bool WaUserDialogIdle(HWND dialog)
{
    return g_hooks != NULL && g_hooks->dialogIdle != NULL && g_hooks->dialogIdle(dialog);
}

bool WaUserTopIdle()
{
    return g_hooks != NULL && g_hooks->threadIdle != NULL && g_hooks->threadIdle();
}

void WaUserTextChanged(HWND control)
{
    if (g_hooks != NULL && g_hooks->textChanged != NULL) g_hooks->textChanged(control);
}

void WaUserStuck()
{
    if (g_hooks != NULL && g_hooks->stuck != NULL) g_hooks->stuck();
    WaEndProcess(3);
}

extern "C" BOOL WaGetWindowInfo(HWND window, WaWindowInfo* info)
{
    WaWindow* w = WaWindowFrom(window);
    if (w == NULL || info == NULL) return FALSE;
    static const int kKinds[] = {WA_WINDOW_PLAIN, WA_WINDOW_DIALOG, WA_WINDOW_STATIC, WA_WINDOW_EDIT,
                                 WA_WINDOW_BUTTON};
    info->kind = kKinds[w->kind];
    info->parent = w->parent;
    info->id = w->id;
    info->clientEdge = (w->exStyle & WA_EX_CLIENTEDGE) != 0;
    WaClientScreenOrigin(w, &info->clientOrigin);
    lstrcpynA(info->templateName, w->templateName.c_str(), sizeof info->templateName);
    return TRUE;
}
