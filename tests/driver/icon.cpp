// Which standard icon a message box holds, as the hook in the program
// reports it when the box is shown (see hook/hook.cpp).
#include "driver.h"
#include <map>

namespace {

std::map<HWND, unsigned>& HeardIcons()
{
    static std::map<HWND, unsigned> icons;
    return icons;
}

// The hook's report comes from inside the program once the box is built
// and shown; the driver may see the box on the screen before, and on a busy
// machine the program may take seconds to get there. Without a report
// within this long the box is taken to have no icon.
const DWORD kWaitForReportMs = 30000;

}  // namespace

void NoteBoxIcon(HWND box, unsigned style)
{
    // What was heard of windows that are gone goes, so that a handle given
    // again to a new box is not taken for the old one.
    std::map<HWND, unsigned>& icons = HeardIcons();
    for (std::map<HWND, unsigned>::iterator it = icons.begin(); it != icons.end();) {
        if (IsWindow(it->first))
            ++it;
        else
            icons.erase(it++);
    }
    icons[box] = style;
}

unsigned BoxIconStyle(HWND box, bool hooked)
{
    DWORD start = GetTickCount();
    while (hooked && HeardIcons().count(box) == 0 && IsWindow(box) && GetTickCount() - start < kWaitForReportMs)
        PumpMessages(5);
    std::map<HWND, unsigned>::const_iterator heard = HeardIcons().find(box);
    return heard != HeardIcons().end() ? heard->second : 0;
}
