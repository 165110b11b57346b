// The entry point on Windows: the command line as the user typed it, in
// UTF-16 whatever the ANSI code page, handed on in UTF-8; standard input
// and output in binary mode, so that no byte is translated.
#include <fcntl.h>
#include <io.h>

#include <string>
#include <vector>

#include "Main.h"
#include "Wide_win32.h"

int wmain(int argc, wchar_t **argv)
{
    _setmode(0, _O_BINARY);
    _setmode(1, _O_BINARY);
    std::vector<std::string> args;
    for (int k = 0; k < argc; ++k)
        args.push_back(dravon::conv::Narrow(argv[k]));
    std::vector<char *> pointers;
    for (std::string &arg : args)
        pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    return dravon::conv::Main(argc, pointers.data());
}
