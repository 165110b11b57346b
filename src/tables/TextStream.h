// A read-only byte stream over a file with the byte rules of a Windows text
// stream, implemented here so that the same file gives the same bytes on
// every platform: CR LF becomes LF (also across two buffer fills), a lone
// CR is kept, and 0x1A ends the stream.
#ifndef DRAVON_TEXTSTREAM_H
#define DRAVON_TEXTSTREAM_H

#include <cstddef>
#include <cstdio>

namespace dravon {

constexpr int kEndOfText = -1;

struct TextStream {
    std::FILE *file;
    size_t pos;
    size_t len;
    bool ended;  // end of file, read error or 0x1A seen
    unsigned char buffer[4096];
};

// Opens fileName read-only; false when it cannot be opened.
bool OpenTextStream(TextStream &stream, const char *fileName);
void CloseTextStream(TextStream &stream);

// The next delivered byte, or kEndOfText.
int ReadText(TextStream &stream);

}  // namespace dravon

#endif
