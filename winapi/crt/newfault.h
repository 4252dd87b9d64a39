// Allocation faults: the stand-in's own work does not count, only the
// allocations of the code under test.
#ifndef WA_NEWFAULT_H
#define WA_NEWFAULT_H

void WaNewFaultReset();

struct WaNewFaultPause {
    WaNewFaultPause();
    ~WaNewFaultPause();
};

#endif
