/*
 * Makes a directory named after the stem and process id, enters it, and later leaves and removes
 * it.
 */
#include "TempDir_win32.h"

#include <stdio.h>

int __cdecl EnterTempDir(char (*dir)[MAX_PATH], const char *stem)
{
    const DWORD base = GetTempPathA(MAX_PATH - 32, *dir);
    if (base == 0 || base >= MAX_PATH - 32) {
        printf("no temporary directory: error %lu\n", GetLastError());
        return 0;
    }
    /* At least 33 bytes remain here, enough for a 21-character stem, the dash, ten digits and the
       terminator. */
    snprintf(*dir + base, MAX_PATH - base, "%s-%lu", stem, GetCurrentProcessId());
    if (!CreateDirectoryA(*dir, NULL) || !SetCurrentDirectoryA(*dir)) {
        printf("cannot use %s: error %lu\n", *dir, GetLastError());
        return 0;
    }
    return 1;
}

void __cdecl LeaveTempDir(const char *dir)
{
    /* Windows does not remove a directory that is still the process's current one. */
    SetCurrentDirectoryA("\\");
    RemoveDirectoryA(dir);
}
