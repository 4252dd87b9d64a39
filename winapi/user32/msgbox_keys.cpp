// The keyboard of a message box: the focus on one of its buttons (the
// MB_DEFBUTTONn one to begin with), Tab and the arrows move it round them, Enter and
// Space press it, Esc is the Cancel button, the mnemonic of a button's
// label presses it.
#include "user_internal.h"
#include "kernel32/codepage.h"

namespace {

bool g_spaceDown = false;

int Find(const int* ids, int count, int id)
{
    for (int i = 0; i < count; ++i) {
        if (ids[i] == id) return i;
    }
    return -1;
}

// The letter a key gives for a mnemonic, 0 for none.
unsigned char LetterOf(const MSG& key)
{
    if (key.wParam == VK_PACKET) return KUpper1252((unsigned char)((key.lParam >> 16) & 0xFF));
    if ((key.wParam >= 'A' && key.wParam <= 'Z') || (key.wParam >= '0' && key.wParam <= '9'))
        return (unsigned char)key.wParam;
    return 0;
}

}  // namespace

int WaBoxTakeKeys(UINT type, int* focus)
{
    int ids[3];
    int count = WaBoxButtons(type, ids);
    MSG key;
    while (WaTakeInput(&key, NULL, 0, 0, true, true)) {
        if ((key.message == WM_KEYUP || key.message == WM_SYSKEYUP) && key.wParam == VK_SPACE && g_spaceDown) {
            g_spaceDown = false;
            return ids[*focus];
        }
        if (key.message != WM_KEYDOWN && key.message != WM_SYSKEYDOWN) continue;
        switch (key.wParam) {
        case VK_TAB:
            *focus = (*focus + (GetKeyState(VK_SHIFT) < 0 ? count - 1 : 1)) % count;
            break;
        case VK_RIGHT:
        case VK_DOWN:
            *focus = (*focus + 1) % count;
            break;
        case VK_LEFT:
        case VK_UP:
            *focus = (*focus + count - 1) % count;
            break;
        case VK_RETURN:
            return ids[*focus];
        case VK_SPACE:
            g_spaceDown = true;
            break;
        case VK_ESCAPE:
            // Documented: a box with only "OK" takes Esc as "OK"; one
            // without a Cancel button otherwise ignores it.
            if (Find(ids, count, IDCANCEL) >= 0) return IDCANCEL;
            if (count == 1 && ids[0] == IDOK) return IDOK;
            break;
        default: {
            unsigned char letter = LetterOf(key);
            for (int i = 0; letter != 0 && i < count; ++i) {
                if (WaMnemonicOf(WaBoxButtonLabel(ids[i])) == letter) return ids[i];
            }
            break;
        }
        }
    }
    return 0;
}
