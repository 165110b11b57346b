// The DLL's entry callback.  The library needs nothing at load or unload,
// and the tables are read only when the host calls InitCharTbl.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
