/* A program built against an installed dravon, as a user's build would
 * make it.  Run it in an empty directory under LC_ALL=zh_CN.UTF-8: it
 * writes two small tables there, loads them and converts a character
 * each way. */
#include <stdio.h>
#include <string.h>

#include <dravon.h>

/* A table file whose record `record` is the two bytes of `counterpart`
 * and whose earlier records have no counterpart. */
static int WriteTable(const char *name, int record, const char *counterpart)
{
    FILE *file = fopen(name, "wb");
    if (file == NULL)
        return 0;
    for (int r = 0; r < record; ++r)
        fputs("  \n", file);
    fprintf(file, "%s\n", counterpart);
    return fclose(file) == 0;
}

int main(void)
{
    /* GB2312 D6D0 and Big5 A4A4, the character for "middle". */
    if (!WriteTable("dravongb.cod", 94 * (0xD6 - 0xA1) + (0xD0 - 0xA1), "\xA4\xA4") ||
        !WriteTable("dravonbg.cod", 157 * (0xA4 - 0xA1) + 63 + (0xA4 - 0xA1),
                    "\xD6\xD0")) {
        puts("consumer: cannot write the tables");
        return 1;
    }
    if (InitCharTbl() != 1) {
        puts("consumer: InitCharTbl failed");
        return 1;
    }
    char big5[8], gb[8];
    Local2UniChar("a\xD6\xD0", big5);
    Uni2LocalChar(big5, gb);
    if (strcmp(big5, "a\xA4\xA4") != 0 || strcmp(gb, "a\xD6\xD0") != 0) {
        puts("consumer: wrong conversion");
        return 1;
    }
    puts("consumer: ok");
    return 0;
}
