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

// The hook's report comes from inside the program as the box is shown;
// the driver may see the box on the screen a moment before.
const DWORD kWaitForReportMs = 3000;

}  // namespace

void NoteBoxIcon(HWND box, unsigned style)
{
    HeardIcons()[box] = style;
}

unsigned BoxIconStyle(HWND box, bool hooked)
{
    DWORD start = GetTickCount();
    while (hooked && HeardIcons().count(box) == 0 && GetTickCount() - start < kWaitForReportMs) PumpMessages(5);
    std::map<HWND, unsigned>::const_iterator heard = HeardIcons().find(box);
    return heard != HeardIcons().end() ? heard->second : 0;
}
