/* A complete Windows host for dravon.dll.  It loads the DLL at run time,
 * finds the five functions by their plain names, reads the tables, and
 * writes a GB2312 text file to standard output as Big5, converting each
 * line both ways with the copying pair and checking that the in-place pair
 * gives the same.
 *
 *   host-win32 FILE > FILE-big5
 *
 * Put dravon.dll, dravongb.cod and dravonbg.cod beside host-win32.exe.
 * The DLL reads the tables from the current working directory, so the
 * host changes to its own directory for InitCharTbl and back afterwards:
 * it may be started from anywhere.  The library converts only where the
 * system's default OEM code page is 936; elsewhere it copies.
 *
 * Build:  i686-w64-mingw32-gcc -O2 -o host-win32.exe host-win32.c
 *         (x86_64-w64-mingw32-gcc for 64-bit; or cl host-win32.c)
 * No import library and no header are needed. */
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

/* On 32-bit Windows the five functions are __cdecl, the caller cleaning
 * the stack, whatever the host's default convention: pointers to them must
 * say so.  (On 64-bit Windows the keyword changes nothing.) */
typedef int32_t(__cdecl *InitCharTblFn)(void);
typedef void(__cdecl *ConvertFn)(const char *inText, char *outText);
typedef void(__cdecl *ConvertInPlaceFn)(char *text, int32_t textLen);

/* The in-place functions convert strings of up to 4,095 bytes. */
enum { kLineMax = 4096 };

static FARPROC Find(HMODULE dll, const char *name)
{
    FARPROC fn = GetProcAddress(dll, name);
    if (fn == NULL)
        fprintf(stderr, "host-win32: dravon.dll has no %s (error %lu)\n", name,
                GetLastError());
    return fn;
}

/* Runs InitCharTbl in the directory of this program, where its tables
 * are, and returns to the directory it was started in. */
static int32_t InitBesideHost(InitCharTblFn initCharTbl)
{
    char started[MAX_PATH], own[MAX_PATH];
    DWORD n = GetModuleFileNameA(NULL, own, sizeof own);
    if (GetCurrentDirectoryA(sizeof started, started) == 0 || n == 0 || n >= sizeof own)
        return 0;
    char *slash = strrchr(own, '\\');
    if (slash != NULL)
        *slash = '\0';
    if (!SetCurrentDirectoryA(own))
        return 0;
    const int32_t loaded = initCharTbl();
    SetCurrentDirectoryA(started);
    return loaded;
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: host-win32 FILE > FILE-big5\n");
        return 2;
    }

    HMODULE dll = LoadLibraryA("dravon.dll");
    if (dll == NULL) {
        fprintf(stderr, "host-win32: cannot load dravon.dll (error %lu)\n",
                GetLastError());
        return 1;
    }
    /* Through void (*)(void): converting FARPROC straight to another
     * function pointer type draws a warning. */
    InitCharTblFn initCharTbl = (InitCharTblFn)(void (*)(void))Find(dll, "InitCharTbl");
    ConvertFn local2Uni = (ConvertFn)(void (*)(void))Find(dll, "Local2UniChar");
    ConvertFn uni2Local = (ConvertFn)(void (*)(void))Find(dll, "Uni2LocalChar");
    ConvertInPlaceFn local2UniInPlace =
        (ConvertInPlaceFn)(void (*)(void))Find(dll, "Local2UniChar2");
    ConvertInPlaceFn uni2LocalInPlace =
        (ConvertInPlaceFn)(void (*)(void))Find(dll, "Uni2LocalChar2");
    if (!initCharTbl || !local2Uni || !uni2Local || !local2UniInPlace ||
        !uni2LocalInPlace)
        return 1;

    if (InitBesideHost(initCharTbl) != 1) {
        fprintf(stderr,
                "host-win32: dravongb.cod or dravonbg.cod is missing beside the host\n");
        return 1;
    }
    if (GetOEMCP() != 936)
        fprintf(stderr,
                "host-win32: the OEM code page is %u, not 936: the text is copied\n",
                GetOEMCP());

    FILE *in = fopen(argv[1], "rb");
    if (in == NULL) {
        perror(argv[1]);
        return 1;
    }
    /* The Big5 bytes exactly, without line ends rewritten. */
    _setmode(_fileno(stdout), _O_BINARY);

    /* A line longer than the buffer comes in pieces, and a piece may end
     * within a character: text of such lines wants a larger buffer and the
     * copying pair alone. */
    static char line[kLineMax], big5[kLineMax], back[kLineMax], inPlace[kLineMax];
    unsigned long lines = 0, changedOnReturn = 0, disagreeing = 0;
    while (fgets(line, sizeof line, in) != NULL) {
        ++lines;
        local2Uni(line, big5);
        uni2Local(big5, back);
        if (strcmp(back, line) != 0)
            ++changedOnReturn;

        /* The in-place pair on a copy: textLen is the buffer's size. */
        strcpy(inPlace, line);
        local2UniInPlace(inPlace, (int32_t)sizeof inPlace);
        if (strcmp(inPlace, big5) != 0)
            ++disagreeing;
        uni2LocalInPlace(inPlace, (int32_t)sizeof inPlace);
        if (strcmp(inPlace, back) != 0)
            ++disagreeing;

        fputs(big5, stdout);
    }
    const int readError = ferror(in);
    fclose(in);
    FreeLibrary(dll);
    if (readError) {
        fprintf(stderr, "host-win32: cannot read %s\n", argv[1]);
        return 1;
    }
    fprintf(stderr, "host-win32: %lu lines; %lu come back from Big5 changed\n", lines,
            changedOnReturn);
    if (disagreeing != 0) {
        fprintf(
            stderr,
            "host-win32: the in-place pair differs from the copying pair on %lu lines\n",
            disagreeing);
        return 1;
    }
    return 0;
}
