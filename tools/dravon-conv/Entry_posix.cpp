// The entry point on POSIX systems: the arguments are bytes already.
#include <signal.h>

#include "Main.h"

int main(int argc, char **argv)
{
    // A closed pipe and a file size limit (ulimit -f) are write errors to
    // report, after which a temporary file is removed, not silent deaths.
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
    return dravon::conv::Main(argc, argv);
}
