// The registration step: the editor's application path and uninstall entry,
// then either the "txtfile" type with its extensions or, when the user does
// not want the editor as default, the quoting of the existing commands.
#include "installer/entries.h"
#include "installer/locations.h"
#include "installer/record_write.h"
#include "installer/state.h"
#include "installer/steps.h"
#include "library.h"
#include "platform/regpath.h"
#include "script/script.h"
#include "script/text.h"
#include "ui/dialogs.h"
#include "ui/message.h"
#include "resource.h"

#define COMMAND_SIZE 260

// The program path is quoted too: the default directory has a blank in it.
static const char kOpenArguments[] = "\" \"%1\"";
static const char kPrintArguments[] = "\" /p \"%1\"";

// Failed writes are neither shown nor counted. Each goes into the record.
static void WriteTyped(HKEY root, const char* path, const char* valueName, DWORD type, const char* text)
{
    WriteRecordedValue(root, path, valueName, type, (const BYTE*)text, lstrlenA(text) + 1);
}

static void WriteText(HKEY root, const char* path, const char* valueName, const char* text)
{
    WriteTyped(root, path, valueName, REG_SZ, text);
}

void WriteProgramEntries()
{
    char command[COMMAND_SIZE];
    ProgramPath(command, COMMAND_SIZE, "");
    WriteText(HKEY_LOCAL_MACHINE, kAppPathKey, "", command);

    // No entry rather than one whose command would start the uninstaller on
    // another folder, or one listed with no command at all.
    if (UninstallCommand(command, COMMAND_SIZE) == 0)
        return;
    WriteText(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayName", "Scrivex");
    WriteText(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString", command);
}

static void WriteCommand(const char* path, const char* arguments)
{
    char command[COMMAND_SIZE];
    int length = ProgramPath(command, COMMAND_SIZE, "\"");
    AppendBounded(command, COMMAND_SIZE, length, arguments, lstrlenA(arguments));
    WriteText(HKEY_CLASSES_ROOT, path, "", command);
}

// The "txtfile" commands that make the editor the default one.
void WriteEditorCommands()
{
    WriteCommand(kOpenCommandKey, kOpenArguments);
    WriteCommand(kPrintCommandKey, kPrintArguments);
}

// One key ".word" per word of the list, words separated by blanks or tabs.
void AssociateExtensions()
{
    const char* cursor = g_state.suffixes;
    const char* word;
    g_state.ioBuffer[0] = '.';
    for (int length; (length = NextSuffix(cursor, word)) > 0;) {
        CopyBounded(g_state.ioBuffer + 1, sizeof g_state.ioBuffer - 1, word, length);
        WriteText(HKEY_CLASSES_ROOT, g_state.ioBuffer, "", kFileType);
    }
}

// Puts a final %1 in double quotes, so that names with blanks reach the
// handler whole. The command keeps its type: NT's own commands are
// REG_EXPAND_SZ, and as REG_SZ their %SystemRoot% would no longer expand.
static void QuotePlaceholder(const char* path)
{
    char command[COMMAND_SIZE];
    DWORD type;
    if (RegReadValue(HKEY_CLASSES_ROOT, path, "", command, COMMAND_SIZE, &type) != 0 ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return;
    int length = lstrlenA(command);
    // The two quotes must fit in the buffer: a longer command stays as it is.
    if (length < 2 || length + 2 > COMMAND_SIZE - 1 || lstrcmpA(command + length - 2, "%1") != 0)
        return;
    lstrcpyA(command + length - 2, "\"%1\"");
    WriteTyped(HKEY_CLASSES_ROOT, path, "", type, command);
}

// Non-zero when the editor's program file is there under the installation
// directory: without it, commands naming it would leave the user's text
// files opening with nothing.
static int EditorInstalled()
{
    char program[COMMAND_SIZE];
    ProgramPath(program, COMMAND_SIZE, "");
    DWORD attributes = GetFileAttributesA(program);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

void OnRegister(HWND window)
{
    WriteProgramEntries();
    if (EditorInstalled() && ShowMessage(g_state.instance, g_state.title, g_state.mainWindow,
                                         IDS_ASK_DEFAULT_EDITOR, MB_YESNO | MB_ICONQUESTION) == IDYES) {
        WriteEditorCommands();
        if (FindSection(g_state.instance, g_state.appName, window, g_state.registerSection, 0, g_state.scriptText,
                        g_state.scanOffset) == 0) {
            TakeSuffixesFromScript();
            if (DialogBoxParamA(g_state.instance, "Registration", window, RegistrationDlgProc, 0) == IDYES &&
                g_state.suffixes[0] != 0)
                AssociateExtensions();
        }
    } else {
        QuotePlaceholder(kOpenCommandKey);
        QuotePlaceholder(kPrintCommandKey);
    }
    OnFinish(window);
}
