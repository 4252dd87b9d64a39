// COM basics of the stand-in: IUnknown, apartment set-up and object creation.
#ifndef WA_OBJBASE_H
#define WA_OBJBASE_H

#include "windows.h"

#define CLSCTX_INPROC_SERVER 0x1
#define CLSCTX_INPROC_HANDLER 0x2
#define CLSCTX_LOCAL_SERVER 0x4

#define E_NOTIMPL ((HRESULT)0x80004001)
#define E_POINTER ((HRESULT)0x80004003)
#define CO_E_NOTINITIALIZED ((HRESULT)0x800401F0)
#ifndef HRESULT_FROM_WIN32
#define HRESULT_FROM_WIN32(e) \
    ((HRESULT)(e) <= 0 ? (HRESULT)(e) : (HRESULT)((((DWORD)(e)) & 0x0000FFFF) | 0x80070000))
#endif

typedef GUID* LPGUID;
typedef const GUID& REFGUID;
typedef CLSID* LPCLSID;
typedef OLECHAR* LPOLESTR;

struct IUnknown {
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;
};
typedef IUnknown* LPUNKNOWN;

extern "C" const IID IID_IUnknown;

inline bool IsEqualGUID(REFGUID first, REFGUID second) {
    if (first.Data1 != second.Data1 || first.Data2 != second.Data2 || first.Data3 != second.Data3) return false;
    for (int i = 0; i < 8; i++)
        if (first.Data4[i] != second.Data4[i]) return false;
    return true;
}
#define IsEqualIID(a, b) IsEqualGUID(a, b)
#define IsEqualCLSID(a, b) IsEqualGUID(a, b)
inline bool operator==(REFGUID first, REFGUID second) { return IsEqualGUID(first, second); }
inline bool operator!=(REFGUID first, REFGUID second) { return !IsEqualGUID(first, second); }

extern "C" {
HRESULT WINAPI CoInitialize(LPVOID reserved);
void WINAPI CoUninitialize(void);
HRESULT WINAPI CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID* object);
LPVOID WINAPI CoTaskMemAlloc(ULONG_PTR bytes);
void WINAPI CoTaskMemFree(LPVOID memory);
}

#endif
