// COM runtime of the stand-in: one apartment per process, one creatable class
// (the shell link), and the faults and counters that tests look at.
#include <stdlib.h>
#include "shelllink.h"

extern "C" const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
extern "C" const IID IID_IPersist = {0x0000010C, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
extern "C" const IID IID_IPersistFile = {0x0000010B, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
extern "C" const CLSID CLSID_ShellLink = {0x00021401, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
extern "C" const IID IID_IShellLinkA = {0x000214EE, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

static int s_initDepth;
static int s_liveReferences;
static HRESULT s_coCreateFault;
static HRESULT s_saveFault;

extern "C" HRESULT WINAPI CoInitialize(LPVOID reserved)
{
    // The first call makes the apartment; later ones only count, as on Windows.
    s_initDepth++;
    return s_initDepth == 1 ? S_OK : S_FALSE;
}

extern "C" void WINAPI CoUninitialize(void)
{
    if (s_initDepth > 0) s_initDepth--;
}

extern "C" HRESULT WINAPI CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid,
                                           LPVOID* object)
{
    if (object == NULL) return E_POINTER;
    *object = NULL;
    if (s_coCreateFault != S_OK) {
        HRESULT fault = s_coCreateFault;
        s_coCreateFault = S_OK;
        return fault;
    }
    if (s_initDepth == 0) return CO_E_NOTINITIALIZED;
    if (!IsEqualGUID(clsid, CLSID_ShellLink) || (context & CLSCTX_INPROC_SERVER) == 0) return REGDB_E_CLASSNOTREG;
    if (outer != NULL) return CLASS_E_NOAGGREGATION;
    return WaNewShellLink(iid, object);
}

extern "C" LPVOID WINAPI CoTaskMemAlloc(ULONG_PTR bytes) { return malloc(bytes ? bytes : 1); }

extern "C" void WINAPI CoTaskMemFree(LPVOID memory) { free(memory); }

void WaComReferenceAdded() { s_liveReferences++; }

void WaComReferenceDropped() { s_liveReferences--; }

HRESULT WaComTakeSaveFault()
{
    HRESULT fault = s_saveFault;
    s_saveFault = S_OK;
    return fault;
}

extern "C" void WaFaultCoCreate(HRESULT result) { s_coCreateFault = result; }

extern "C" void WaFaultSave(HRESULT result) { s_saveFault = result; }

extern "C" int WaComInitDepth(void) { return s_initDepth; }

extern "C" int WaComLiveObjects(void) { return s_liveReferences; }

void WaFaultResetCom()
{
    s_coCreateFault = S_OK;
    s_saveFault = S_OK;
}
