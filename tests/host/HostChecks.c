/*
 * Runs one fixed sequence of checks through the function pointers in api: copying before any table
 * is loaded, loading with and without files, then both directions into a buffer and in place. The
 * order matters, because the first checks need a library that has not been initialised and the
 * later ones need the two small tables written in between. Check counts results in file-wide
 * totals, while a table file that cannot be written ends the process.
 */
#include "HostChecks.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int passed, failed;

static void Check(int ok, const char *what)
{
    if (ok) {
        ++passed;
    } else {
        ++failed;
        printf("FAILED: %s\n", what);
    }
}

static void WriteFile(const char *name, const char *bytes, size_t size)
{
    FILE *f = fopen(name, "wb");
    if (f == NULL || fwrite(bytes, 1, size, f) != size || fclose(f) != 0) {
        perror(name);
        exit(1);
    }
}

int HOST_CDECL RunHostChecks(const struct DravonApi *api, int converts)
{
    char out[64];
    char text[64];

    /* Before InitCharTbl everything copies. */
    memset(out, '#', sizeof out);
    /* The fifth byte compared is the '#' fill, so a write past the terminator fails too. */
    api->l2u("A\xA1\xA1", out);
    Check(memcmp(out, "A\xA1\xA1\0#", 5) == 0, "copy before InitCharTbl");
    strcpy(text, "\xA1\xA1");
    api->l2u2(text, 10);
    Check(strcmp(text, "\xA1\xA1") == 0, "in place before InitCharTbl");

    Check(api->init() == 0, "InitCharTbl without files gives 0");

    /* GB A1A1 -> Big5 A140, A1A2 marked, A1A3 holds a zero byte, the rest
     * unfilled; Big5 A140 -> GB A1A1. */
    WriteFile("dravongb.cod", "\xA1\x40\r\n \x01\n\xA1\x00\n", 9);
    WriteFile("dravonbg.cod", "\xA1\xA1\n", 3);
    Check(api->init() == 1, "InitCharTbl with both files gives 1");

    /* "B" is a literal of its own because it would otherwise be read as part of the hex escape
       before it. In rows of 94 cells A0 FF lands on the record of A1 A1, as -94 + 94 = 0, so it
       converts too. */
    const struct {
        const char *in, *converted;
    } cases[] = {
        {"A\xA1\xA1"
         "B",
         "A\xA1\x40"
         "B"},
        {"\x9F\xA1\xA1\x80", "\x9F\xA1\x40\x80"},
        {"\xA1\xA2\xA1\xA3\xB0\xA1", "\xA1\xA2\xA1\xA3\xB0\xA1"},
        {"\xA0\xFF", "\xA1\x40"},
        {"\xA0\x01\xA1\xA0", "\xA0\x01\xA1\xA0"},
        {"x\xA1\xA1\xB0", "x\xA1\x40\xB0"},
        {"", ""},
    };
    for (size_t k = 0; k < sizeof cases / sizeof cases[0]; ++k) {
        const char *want = converts ? cases[k].converted : cases[k].in;
        const size_t n = strlen(cases[k].in);
        char what[64];
        snprintf(what, sizeof what, "Local2UniChar case %u", (unsigned)k);
        memset(out, '#', sizeof out);
        api->l2u(cases[k].in, out);
        /* Conversion keeps the length, so the terminator belongs at n and the fill must survive at
           n + 1. */
        Check(memcmp(out, want, n) == 0 && out[n] == 0 && out[n + 1] == '#', what);
        snprintf(what, sizeof what, "Local2UniChar2 case %u", (unsigned)k);
        memset(text, '#', sizeof text);
        memcpy(text, cases[k].in, n + 1);
        api->l2u2(text, 4096);
        Check(memcmp(text, want, n) == 0 && text[n] == 0 && text[n + 1] == '#', what);
    }

    memset(out, '#', sizeof out);
    api->u2l("\xA1\x40\xA1\x41", out);
    Check(strcmp(out, converts ? "\xA1\xA1\xA1\x41" : "\xA1\x40\xA1\x41") == 0,
          "Uni2LocalChar");
    strcpy(text, "\xA1\x40");
    /* The length counts the terminator: two bytes of text make 3. */
    api->u2l2(text, 3);
    Check(strcmp(text, converts ? "\xA1\xA1" : "\xA1\x40") == 0, "Uni2LocalChar2");

    /* The in-place gate refuses whatever the system. */
    const int32_t refused[] = {0, -1, 4097};
    for (size_t k = 0; k < 3; ++k) {
        strcpy(text, "\xA1\xA1");
        api->l2u2(text, refused[k]);
        Check(strcmp(text, "\xA1\xA1") == 0, "textLen gate");
    }
    api->l2u2(NULL, 10);
    api->u2l2(NULL, 10);

    static char big[5000];
    memset(big, 0xA1, 4096);
    big[4096] = 0;
    api->l2u2(big, 4096);
    Check(memcmp(big, "\xA1\xA1", 2) == 0,
          "in place refuses 4,096 bytes and a terminator");
    big[4095] = 0;
    api->l2u2(big, 4096);
    /* 4,095 is odd, so the last byte, at 4094, is a lead without a trail and must stay as it is. */
    Check(memcmp(big, converts ? "\xA1\x40" : "\xA1\xA1", 2) == 0 &&
              big[4094] == (char)0xA1,
          "in place takes 4,095 bytes and a terminator");

    /* The caller can remove the directory only once it is empty. */
    remove("dravongb.cod");
    remove("dravonbg.cod");
    printf("%d passed, %d failed\n", passed, failed);
    return failed;
}
