/* A fresh directory under the system's temporary directory, made the
 * current one for the checks, and removed again afterwards. */
#ifndef DRAVON_TEMPDIR_WIN32_H
#define DRAVON_TEMPDIR_WIN32_H

#include <windows.h>

/* dir receives the path; 0 (with a message) when it cannot be made. */
int __cdecl EnterTempDir(char (*dir)[MAX_PATH], const char *stem);
void __cdecl LeaveTempDir(const char *dir);

#endif
