/* A Windows host as real ones are: it loads the DLL with LoadLibraryA,
 * finds the five functions by their plain names with GetProcAddress and
 * calls them through caller-cleans pointers (the calls are compiled with
 * stdcall as the default convention, so a convention the pointers did not
 * state would show).
 *
 *   host_win32 DLL convert|copy CODEPAGE
 *
 * CODEPAGE is what the system is expected to give as its default OEM code
 * page under the locale the test runs in; "convert" expects a GB system. */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "HostChecks.h"
#include "TempDir_win32.h"

static FARPROC Resolve(HMODULE library, const char *name)
{
    FARPROC fn = GetProcAddress(library, name);
    if (fn == NULL) {
        printf("cannot resolve %s: error %lu\n", name, GetLastError());
        exit(1);
    }
    return fn;
}

int __cdecl main(int argc, char **argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: host_win32 DLL convert|copy CODEPAGE\n");
        return 2;
    }
    const int converts = strcmp(argv[2], "convert") == 0;

    /* The premise of the run: the system's answer under this locale. */
    char codePage[256];
    if (GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTCODEPAGE, codePage,
                       sizeof codePage) == 0 ||
        strcmp(codePage, argv[3]) != 0) {
        printf("the system's OEM code page is not %s here\n", argv[3]);
        return 1;
    }

    HMODULE library = LoadLibraryA(argv[1]);
    if (library == NULL) {
        printf("cannot load %s: error %lu\n", argv[1], GetLastError());
        return 1;
    }
    struct DravonApi api;
    api.init = (InitFn)(void (*)(void))Resolve(library, "InitCharTbl");
    api.l2u = (ConvertFn)(void (*)(void))Resolve(library, "Local2UniChar");
    api.u2l = (ConvertFn)(void (*)(void))Resolve(library, "Uni2LocalChar");
    api.l2u2 = (InPlaceFn)(void (*)(void))Resolve(library, "Local2UniChar2");
    api.u2l2 = (InPlaceFn)(void (*)(void))Resolve(library, "Uni2LocalChar2");

    char dir[MAX_PATH];
    if (!EnterTempDir(&dir, "dravon-host"))
        return 1;
    const int failures = RunHostChecks(&api, converts);
    LeaveTempDir(dir);
    FreeLibrary(library);
    return failures == 0 ? 0 : 1;
}
