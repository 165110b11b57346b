#include "tables/TextStream.h"

namespace dravon {

namespace {

constexpr int kCr = 0x0D;
constexpr int kLf = 0x0A;
constexpr int kEof = 0x1A;

bool Refill(TextStream &stream)
{
    if (stream.ended)
        return false;
    stream.pos = 0;
    stream.len = std::fread(stream.buffer, 1, sizeof stream.buffer, stream.file);
    // A short read is end of file or an error; both end the stream.
    if (stream.len == 0)
        stream.ended = true;
    return stream.len != 0;
}

// The next byte of the file as it stands, or kEndOfText.
int ReadRaw(TextStream &stream)
{
    if (stream.pos == stream.len && !Refill(stream))
        return kEndOfText;
    return stream.buffer[stream.pos++];
}

}  // namespace

bool OpenTextStream(TextStream &stream, const char *fileName)
{
    // Binary mode: the text-mode rules are applied below, identically on
    // every platform.
    stream.file = std::fopen(fileName, "rb");
    if (stream.file == nullptr)
        return false;
    // Our own buffer serves; the stream's would only be a second copy.
    std::setvbuf(stream.file, nullptr, _IONBF, 0);
    stream.pos = 0;
    stream.len = 0;
    stream.ended = false;
    return true;
}

void CloseTextStream(TextStream &stream)
{
    std::fclose(stream.file);
    stream.file = nullptr;
}

int ReadText(TextStream &stream)
{
    int c = ReadRaw(stream);
    if (c == kEof) {
        stream.ended = true;
        stream.pos = stream.len;
        return kEndOfText;
    }
    if (c == kCr) {
        if (stream.pos == stream.len)
            Refill(stream);
        if (stream.pos < stream.len && stream.buffer[stream.pos] == kLf) {
            ++stream.pos;
            return kLf;
        }
    }
    return c;
}

}  // namespace dravon
