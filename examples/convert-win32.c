/* A Windows host of dravon.dll's converter (dravon_converter.h).  It
 * loads the DLL at run time, finds the converter's functions by their
 * plain names, and writes a GB2312 text file to standard output as Big5
 * in the converter's default mode: phrases where a character has several
 * counterparts, the white square where Big5 lacks a character.  It reads
 * the file in small pieces, as a stream comes, and says on standard error
 * what it saw.
 *
 *   convert-win32 FILE > FILE-big5
 *
 * Put dravon.dll and the data files (gbk-to-big5.cod, phrases-gb-big5.idx,
 * doubtful-gb-big5.txt) beside convert-win32.exe: the converter is opened
 * on the program's own directory, wherever it is started from, and
 * converts under any code page.
 *
 * Build:  i686-w64-mingw32-gcc -O2 -I. -o convert-win32.exe convert-win32.c
 *         (x86_64-w64-mingw32-gcc for 64-bit; or cl /I. convert-win32.c)
 * The header gives the types; no import library is needed. */
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <string.h>

#include "dravon_converter.h"

/* The converter's functions are __cdecl on 32-bit Windows, as DRAVON_CALL
 * says: pointers to them must say so too. */
typedef int32_t(DRAVON_CALL *OpenFn)(dravon_converter **, const char *, const char *,
                                     const char *, uint32_t);
typedef void(DRAVON_CALL *CloseFn)(dravon_converter **);
typedef int32_t(DRAVON_CALL *SetFindingsFn)(dravon_converter *, uint32_t,
                                            dravon_finding_fn, void *);
typedef size_t(DRAVON_CALL *MaxOutputFn)(const dravon_converter *, size_t);
typedef int32_t(DRAVON_CALL *ConvertFn)(dravon_converter *, const unsigned char **,
                                        size_t *, unsigned char **, size_t *);
typedef int32_t(DRAVON_CALL *FinishFn)(dravon_converter *, unsigned char **, size_t *);
typedef int32_t(DRAVON_CALL *CountsFn)(const dravon_converter *, dravon_counts *);
typedef const char *(DRAVON_CALL *StrerrorFn)(int32_t);
typedef const char *(DRAVON_CALL *ErrorTextFn)(const dravon_converter *);

/* Pieces as small as a stream may bring. */
enum { kPiece = 100 };

static FARPROC Find(HMODULE dll, const char *name)
{
    FARPROC fn = GetProcAddress(dll, name);
    if (fn == NULL)
        fprintf(stderr, "convert-win32: dravon.dll has no %s (error %lu)\n", name,
                GetLastError());
    return fn;
}

/* The directory of this program, where its data is. */
static int OwnDirectory(char *dir, DWORD size)
{
    DWORD n = GetModuleFileNameA(NULL, dir, size);
    if (n == 0 || n >= size)
        return 0;
    char *slash = strrchr(dir, '\\');
    if (slash != NULL)
        *slash = '\0';
    return 1;
}

static void DRAVON_CALL Tell(void *context, const dravon_finding *f)
{
    (void)context;
    fprintf(stderr, "convert-win32: line %llu, column %llu: %s\n",
            (unsigned long long)f->line, (unsigned long long)f->column,
            f->kind == DRAVON_FINDING_SQUARE
                ? "no Big5 counterpart, written as the square"
                : "not a GBK character, copied");
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: convert-win32 FILE > FILE-big5\n");
        return 2;
    }
    HMODULE dll = LoadLibraryA("dravon.dll");
    if (dll == NULL) {
        fprintf(stderr, "convert-win32: cannot load dravon.dll (error %lu)\n",
                GetLastError());
        return 1;
    }
    /* Through void (*)(void): converting FARPROC straight to another
     * function pointer type draws a warning. */
    OpenFn openConverter = (OpenFn)(void (*)(void))Find(dll, "dravon_open");
    CloseFn closeConverter = (CloseFn)(void (*)(void))Find(dll, "dravon_close");
    SetFindingsFn setFindings =
        (SetFindingsFn)(void (*)(void))Find(dll, "dravon_set_findings");
    MaxOutputFn maxOutput = (MaxOutputFn)(void (*)(void))Find(dll, "dravon_max_output");
    ConvertFn convertPiece = (ConvertFn)(void (*)(void))Find(dll, "dravon_convert");
    FinishFn finishStream = (FinishFn)(void (*)(void))Find(dll, "dravon_finish");
    CountsFn getCounts = (CountsFn)(void (*)(void))Find(dll, "dravon_get_counts");
    StrerrorFn strerrorOf = (StrerrorFn)(void (*)(void))Find(dll, "dravon_strerror");
    ErrorTextFn errorPath = (ErrorTextFn)(void (*)(void))Find(dll, "dravon_error_path");
    ErrorTextFn errorReason =
        (ErrorTextFn)(void (*)(void))Find(dll, "dravon_error_reason");
    if (!openConverter || !closeConverter || !setFindings || !maxOutput ||
        !convertPiece || !finishStream || !getCounts || !strerrorOf || !errorPath ||
        !errorReason)
        return 1;

    char dir[MAX_PATH];
    if (!OwnDirectory(dir, sizeof dir)) {
        fprintf(stderr, "convert-win32: cannot tell where it is\n");
        return 1;
    }
    dravon_converter *converter = NULL;
    int32_t code = openConverter(&converter, "gb2312", "big5", dir, 0);
    if (code != DRAVON_OK) {
        fprintf(stderr, "convert-win32: %s: %s\n",
                errorPath(converter)[0] ? errorPath(converter) : dir,
                errorReason(converter)[0] ? errorReason(converter) : strerrorOf(code));
        closeConverter(&converter);
        return 1;
    }
    setFindings(converter,
                1u << DRAVON_FINDING_SQUARE | 1u << DRAVON_FINDING_NOT_CHAR |
                    1u << DRAVON_FINDING_FOUR_BYTE,
                Tell, NULL);

    FILE *in = fopen(argv[1], "rb");
    if (in == NULL) {
        perror(argv[1]);
        closeConverter(&converter);
        return 1;
    }
    /* The Big5 bytes exactly, without line ends rewritten. */
    _setmode(_fileno(stdout), _O_BINARY);
    unsigned char piece[kPiece];
    /* Room for a piece and for what the converter holds back from the last. */
    static unsigned char room[kPiece + 256];
    size_t got;
    while ((got = fread(piece, 1, sizeof piece, in)) > 0 && code == DRAVON_OK) {
        const unsigned char *p = piece;
        unsigned char *out = room;
        size_t left = got, outLeft = sizeof room;
        if (maxOutput(converter, got) > sizeof room) {
            code = DRAVON_ERROR_OUTPUT_ROOM;
            break;
        }
        code = convertPiece(converter, &p, &left, &out, &outLeft);
        fwrite(room, 1, (size_t)(out - room), stdout);
    }
    const int readError = ferror(in);
    fclose(in);
    if (code == DRAVON_OK && !readError) {
        unsigned char *out = room;
        size_t outLeft = sizeof room;
        code = finishStream(converter, &out, &outLeft);
        fwrite(room, 1, (size_t)(out - room), stdout);
    }
    dravon_counts counts;
    if (code == DRAVON_OK && !readError && getCounts(converter, &counts) == DRAVON_OK)
        fprintf(stderr, "convert-win32: %llu bytes, %llu two-byte characters\n",
                (unsigned long long)counts.bytes, (unsigned long long)counts.characters);
    closeConverter(&converter);
    FreeLibrary(dll);
    if (readError) {
        fprintf(stderr, "convert-win32: cannot read %s\n", argv[1]);
        return 1;
    }
    if (code != DRAVON_OK) {
        fprintf(stderr, "convert-win32: %s\n", strerrorOf(code));
        return 1;
    }
    return 0;
}
