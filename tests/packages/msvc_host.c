/* A host built as Microsoft's tools build one: compiled for the MSVC ABI
 * with stdcall as the default convention (/Gz), linked against the zip's
 * dravon.lib by a link.exe-compatible linker, without a C runtime.  Run
 * in the zip's directory on a GB system, it exits 0 when InitCharTbl read
 * the tables and each pair converts 中 (GB2312 D6D0, Big5 A4A4) both ways. */
#include <dravon.h>

__declspec(dllimport) void __stdcall ExitProcess(unsigned code);

static int Is(const char *text, unsigned char first, unsigned char second)
{
    return (unsigned char)text[0] == first && (unsigned char)text[1] == second &&
           text[2] == 0;
}

void start(void)
{
    unsigned failures = 0;
    if (InitCharTbl() != 1)
        failures |= 1;
    char big5[3], gb[3];
    Local2UniChar("\xD6\xD0", big5);
    Uni2LocalChar(big5, gb);
    if (!Is(big5, 0xA4, 0xA4) || !Is(gb, 0xD6, 0xD0))
        failures |= 2;
    char text[3] = "\xD6\xD0";
    Local2UniChar2(text, (int32_t)sizeof text);
    if (!Is(text, 0xA4, 0xA4))
        failures |= 4;
    Uni2LocalChar2(text, (int32_t)sizeof text);
    if (!Is(text, 0xD6, 0xD0))
        failures |= 8;
    ExitProcess(failures);
}
