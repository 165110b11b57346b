// The command, from its arguments in UTF-8 to its exit status.
#ifndef DRAVON_CONV_MAIN_H
#define DRAVON_CONV_MAIN_H

namespace dravon::conv {

int Main(int argc, char **argv);

}  // namespace dravon::conv

#endif
