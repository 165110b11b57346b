/* A Windows host that links dravon.dll through its import library and the
 * public header, compiled with stdcall as its default calling convention:
 * it compiles, links and runs right only if the header states the library's
 * convention and the import library names dravon.dll.
 *
 *   host_linked convert|copy */
#include <stdio.h>
#include <string.h>

#include "HostChecks.h"
#include "TempDir_win32.h"
#include "dravon.h"

int __cdecl main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: host_linked convert|copy\n");
        return 2;
    }
    const struct DravonApi api = {InitCharTbl, Local2UniChar, Uni2LocalChar,
                                  Local2UniChar2, Uni2LocalChar2};
    char dir[MAX_PATH];
    if (!EnterTempDir(&dir, "dravon-linked"))
        return 1;
    const int failures = RunHostChecks(&api, strcmp(argv[1], "convert") == 0);
    LeaveTempDir(dir);
    return failures == 0 ? 0 : 1;
}
