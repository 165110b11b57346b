// dravon-model on Windows: standard input and output in binary mode from
// before main, so that the tables and conversions it writes are the bytes
// they are on other systems.
#include <fcntl.h>
#include <io.h>

namespace {

const int kBinary = (_setmode(0, _O_BINARY), _setmode(1, _O_BINARY));

}  // namespace
