/* Names one address of the loaded ZarvecC.dll through the debug-help
 * library, with the options and 32-bit calls of the engine's back traces.
 * Usage: symbols RVA NAME, RVA in hexadecimal. Prints what it found; exits 0
 * when the address is named NAME with a source line, 1 otherwise. */
#include <ZarvecC.h>

#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The layout SymGetSymFromAddr fills in a 32-bit process. Name is only the start of the text; the
   rest runs on into the storage that follows the record. */
typedef struct SymbolRecord32
{
    DWORD SizeOfStruct;
    DWORD Address;
    DWORD Size;
    DWORD Flags;
    DWORD MaxNameLength;
    CHAR Name[1];
} SymbolRecord32;

typedef struct LineRecord32
{
    DWORD SizeOfStruct;
    PVOID Key;
    DWORD LineNumber;
    PCHAR FileName;
    DWORD Address;
} LineRecord32;

typedef DWORD(WINAPI* SetOptionsFunction)(DWORD);
typedef BOOL(WINAPI* InitializeFunction)(HANDLE, PCSTR, BOOL);
typedef BOOL(WINAPI* GetSymFromAddrFunction)(HANDLE, DWORD, PDWORD, SymbolRecord32*);
typedef BOOL(WINAPI* GetLineFromAddrFunction)(HANDLE, DWORD, PDWORD, LineRecord32*);

#define SYMBOL_OPTIONS (0x02 | 0x04 | 0x10) /* undecorated names, deferred loads, line numbers */
#define MAX_SYMBOL_NAME 260

/* Does not return null: a missing export is reported and ends the process, so the callers below
   cast the result and call it at once. */
static FARPROC Entry(HMODULE module, const char* name)
{
    FARPROC entry = GetProcAddress(module, name);
    if (entry == NULL) {
        fprintf(stderr, "symbols: dbghelp.dll has no %s\n", name);
        exit(1);
    }
    return entry;
}

int main(int argc, char** argv)
{
    char path[MAX_PATH];
    HMODULE engine, dbghelp;
    HANDLE process = GetCurrentProcess();
    DWORD address, displacement = 0;
    /* Room for the record and, right behind it, the characters of a long name. */
    char storage[sizeof(SymbolRecord32) + MAX_SYMBOL_NAME];
    SymbolRecord32* symbol = (SymbolRecord32*)storage;
    LineRecord32 line;
    const char* version = NULL;
    UINT length;
    int named, hasLine;

    if (argc != 3) {
        fprintf(stderr, "usage: symbols RVA NAME\n");
        return 2;
    }
    /* Linked through the import library: the DLL is loaded already. */
    ZVVersion_GetString(&version);
    /* A module handle is the address the DLL is loaded at, the base for the RVA. */
    engine = GetModuleHandleA("ZarvecC.dll");
    length = GetSystemDirectoryA(path, MAX_PATH);
    /* The length excludes the terminator and sizeof includes one. With MAX_PATH 260 and 13 for the
       appended name, a directory of up to 247 characters fits. */
    if (engine == NULL || length == 0 || length + sizeof("\\dbghelp.dll") > MAX_PATH) {
        fprintf(stderr, "symbols: ZarvecC.dll or the system directory not found\n");
        return 2;
    }
    strcat(path, "\\dbghelp.dll");
    /* The full path picks the system's own copy, not one found earlier on the search path. */
    dbghelp = LoadLibraryA(path);
    if (dbghelp == NULL) {
        fprintf(stderr, "symbols: dbghelp.dll does not load\n");
        return 2;
    }
    ((SetOptionsFunction)(void*)Entry(dbghelp, "SymSetOptions"))(SYMBOL_OPTIONS);
    /* TRUE loads symbols for the modules already in the process, so ZarvecC.dll must be loaded and
       the options set before this call. */
    if (!((InitializeFunction)(void*)Entry(dbghelp, "SymInitialize"))(process, NULL, TRUE)) {
        fprintf(stderr, "symbols: SymInitialize failed\n");
        return 2;
    }

    /* With a base of 0x10000000, the argument 1A20 gives 0x10001A20. */
    address = (DWORD)(UINT_PTR)engine + (DWORD)strtoul(argv[1], NULL, 16);
    memset(storage, 0, sizeof(storage));
    /* The library reads both sizes before it writes: the first tells it the layout, the second how
       long a name it may store. */
    symbol->SizeOfStruct = sizeof(SymbolRecord32);
    symbol->MaxNameLength = MAX_SYMBOL_NAME;
    named = ((GetSymFromAddrFunction)(void*)Entry(dbghelp, "SymGetSymFromAddr"))(process, address, &displacement,
                                                                                  symbol) != FALSE;
    memset(&line, 0, sizeof(line));
    line.SizeOfStruct = sizeof(line);
    hasLine = ((GetLineFromAddrFunction)(void*)Entry(dbghelp, "SymGetLineFromAddr"))(process, address,
                                                                                       &displacement, &line) &&
              line.FileName != NULL;
    printf("ZarvecC %s, 0x%08lx: %s @ %s:%lu\n", version != NULL ? version : "?", (unsigned long)address,
           named ? symbol->Name : "???", hasLine ? line.FileName : "???", hasLine ? (unsigned long)line.LineNumber : 0ul);
    /* The displacement is not looked at, so an address anywhere inside the function counts as
       named. */
    return named && hasLine && strcmp(symbol->Name, argv[2]) == 0 ? 0 : 1;
}
