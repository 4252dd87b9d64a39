// The shell link object: one object answering IShellLinkA and IPersistFile,
// keeping the shortcut's fields and saving them as a shortcut file.
#include "shelllink.h"

static HRESULT CopyOut(const std::string& text, LPSTR buffer, int size)
{
    if (buffer == NULL || size < 1) return E_INVALIDARG;
    int n = (int)text.size() < size - 1 ? (int)text.size() : size - 1;
    text.copy(buffer, n);
    buffer[n] = '\0';
    return S_OK;
}

static bool WideToAnsi(LPCOLESTR wide, std::string& text)
{
    char buffer[MAX_PATH * 2];
    if (WideCharToMultiByte(CP_ACP, 0, wide, -1, buffer, sizeof buffer, NULL, NULL) == 0) return false;
    text = buffer;
    return true;
}

// Windows drops blanks and dots at the end of a path's last name when it
// makes the path full; "." and ".." are left alone.
static std::string WithoutTrailingBlanks(const std::string& path)
{
    size_t nameStart = path.find_last_of('\\') + 1;
    if (path.find_first_not_of(". ", nameStart) == std::string::npos) return path;
    size_t end = path.find_last_not_of(". ");
    return path.substr(0, end + 1);
}

static HRESULT LastErrorResult()
{
    DWORD error = GetLastError();
    return error == 0 ? E_FAIL : HRESULT_FROM_WIN32(error);
}

class ShellLink final : public IShellLinkA, public IPersistFile {
public:
    ShellLink() { WaComReferenceAdded(); }

    // IUnknown, shared by both interfaces
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == NULL) return E_POINTER;
        if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IShellLinkA))
            *object = static_cast<IShellLinkA*>(this);
        else if (IsEqualGUID(iid, IID_IPersistFile) || IsEqualGUID(iid, IID_IPersist))
            *object = static_cast<IPersistFile*>(this);
        else {
            *object = NULL;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override {
        WaComReferenceAdded();
        return ++references_;
    }
    ULONG STDMETHODCALLTYPE Release() override {
        WaComReferenceDropped();
        ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    // IShellLinkA
    HRESULT STDMETHODCALLTYPE GetPath(LPSTR file, int size, WIN32_FIND_DATAA* data, DWORD flags) override {
        if (data != NULL) {
            *data = WIN32_FIND_DATAA();
            CopyOut(link_.path.substr(link_.path.find_last_of('\\') + 1), data->cFileName, MAX_PATH);
        }
        HRESULT result = CopyOut(link_.path, file, size);
        if (result != S_OK) return result;
        return link_.path.empty() ? S_FALSE : S_OK;
    }
    // The stand-in keeps no item id lists: a link is known by its path.
    HRESULT STDMETHODCALLTYPE GetIDList(LPITEMIDLIST* list) override {
        if (list != NULL) *list = NULL;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetIDList(LPCITEMIDLIST list) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetDescription(LPSTR name, int size) override {
        return CopyOut(link_.description, name, size);
    }
    HRESULT STDMETHODCALLTYPE SetDescription(LPCSTR name) override {
        return SetText(name, link_.description, link_.hasDescription);
    }
    HRESULT STDMETHODCALLTYPE GetWorkingDirectory(LPSTR dir, int size) override {
        return CopyOut(link_.workingDir, dir, size);
    }
    HRESULT STDMETHODCALLTYPE SetWorkingDirectory(LPCSTR dir) override {
        return SetText(dir, link_.workingDir, link_.hasWorkingDir);
    }
    HRESULT STDMETHODCALLTYPE GetArguments(LPSTR args, int size) override {
        return CopyOut(link_.arguments, args, size);
    }
    HRESULT STDMETHODCALLTYPE SetArguments(LPCSTR args) override {
        return SetText(args, link_.arguments, link_.hasArguments);
    }
    HRESULT STDMETHODCALLTYPE GetHotkey(WORD* hotkey) override {
        if (hotkey == NULL) return E_INVALIDARG;
        *hotkey = link_.hotkey;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetHotkey(WORD hotkey) override {
        link_.hotkey = hotkey;
        dirty_ = true;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetShowCmd(int* showCmd) override {
        if (showCmd == NULL) return E_INVALIDARG;
        *showCmd = link_.showCmd;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetShowCmd(int showCmd) override {
        link_.showCmd = showCmd;
        dirty_ = true;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetIconLocation(LPSTR iconPath, int size, int* index) override {
        if (index == NULL) return E_INVALIDARG;
        *index = link_.iconIndex;
        return CopyOut(link_.iconPath, iconPath, size);
    }
    HRESULT STDMETHODCALLTYPE SetIconLocation(LPCSTR iconPath, int index) override {
        HRESULT result = SetText(iconPath, link_.iconPath, link_.hasIcon);
        if (result == S_OK) link_.iconIndex = index;
        return result;
    }
    HRESULT STDMETHODCALLTYPE SetRelativePath(LPCSTR path, DWORD reserved) override {
        return SetText(path, link_.relativePath, link_.hasRelativePath);
    }
    // Nothing to look for: the path is kept as given.
    HRESULT STDMETHODCALLTYPE Resolve(HWND window, DWORD flags) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetPath(LPCSTR file) override {
        if (file == NULL) return E_INVALIDARG;
        link_.path = WithoutTrailingBlanks(file);
        dirty_ = true;
        // As on Windows: a target that does not exist (yet) is kept, with S_FALSE.
        return GetFileAttributesA(link_.path.c_str()) == INVALID_FILE_ATTRIBUTES ? S_FALSE : S_OK;
    }

    // IPersistFile
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override {
        if (clsid == NULL) return E_POINTER;
        *clsid = CLSID_ShellLink;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE IsDirty() override { return dirty_ ? S_OK : S_FALSE; }
    HRESULT STDMETHODCALLTYPE Load(LPCOLESTR fileName, DWORD mode) override {
        std::string path;
        if (fileName == NULL || !WideToAnsi(fileName, path)) return E_INVALIDARG;
        HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, NULL);
        if (file == INVALID_HANDLE_VALUE) return LastErrorResult();
        std::string bytes;
        char chunk[4096];
        DWORD got = 0;
        BOOL ok;
        while ((ok = ReadFile(file, chunk, sizeof chunk, &got, NULL)) && got > 0) bytes.append(chunk, got);
        HRESULT result = ok ? S_OK : LastErrorResult();
        CloseHandle(file);
        if (result != S_OK) return result;
        WaLinkData loaded;
        if (!WaDecodeLink(bytes, loaded)) return E_FAIL;
        link_ = loaded;
        currentFile_ = path;
        dirty_ = false;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Save(LPCOLESTR fileName, BOOL remember) override {
        std::string path = currentFile_;
        if (fileName != NULL && !WideToAnsi(fileName, path)) return E_INVALIDARG;
        if (path.empty()) return E_INVALIDARG;
        HRESULT fault = WaComTakeSaveFault();
        if (fault != S_OK) return fault;
        HRESULT result = WriteLinkFile(path);
        if (result != S_OK) return result;
        if (remember) {
            currentFile_ = path;
            dirty_ = false;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SaveCompleted(LPCOLESTR fileName) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetCurFile(LPOLESTR* fileName) override {
        if (fileName == NULL) return E_POINTER;
        *fileName = NULL;
        if (currentFile_.empty()) return S_FALSE;
        int count = MultiByteToWideChar(CP_ACP, 0, currentFile_.c_str(), -1, NULL, 0);
        *fileName = (LPOLESTR)CoTaskMemAlloc(count * sizeof(OLECHAR));
        if (*fileName == NULL) return E_OUTOFMEMORY;
        MultiByteToWideChar(CP_ACP, 0, currentFile_.c_str(), -1, *fileName, count);
        return S_OK;
    }

private:
    ~ShellLink() = default;

    HRESULT SetText(LPCSTR text, std::string& field, bool& present) {
        if (text == NULL) return E_INVALIDARG;
        field = text;
        present = true;
        dirty_ = true;
        return S_OK;
    }

    HRESULT WriteLinkFile(const std::string& path) {
        std::string bytes = WaEncodeLink(link_);
        HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        if (file == INVALID_HANDLE_VALUE) return LastErrorResult();
        DWORD written = 0;
        BOOL ok = WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, NULL);
        HRESULT result = ok && written == bytes.size() ? S_OK : LastErrorResult();
        CloseHandle(file);
        // A half-written shortcut would only confuse the shell: leave none.
        if (result != S_OK) DeleteFileA(path.c_str());
        return result;
    }

    ULONG references_ = 1;
    bool dirty_ = false;
    WaLinkData link_;
    std::string currentFile_;
};

HRESULT WaNewShellLink(REFIID iid, void** object)
{
    ShellLink* link = new ShellLink();
    HRESULT result = link->QueryInterface(iid, object);
    link->Release();
    return result;
}
