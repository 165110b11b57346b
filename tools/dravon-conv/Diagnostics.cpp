/*
 * Builds the command's messages and passes its complaints through Print, which hands each text
 * either to the calling thread's capture vector or to the writer that minds the progress line.
 */
#include "Diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Progress.h"

namespace dravon::conv {

namespace {

// One pointer for each thread, not owned: the vector must outlive the capture.
thread_local std::vector<Message> *tCapture = nullptr;

}  // namespace

void CaptureMessages(std::vector<Message> *into)
{
    tCapture = into;
}

void Print(const std::string &text)
{
    if (tCapture != nullptr) {
        tCapture->push_back(Message{text, false});
        return;
    }
    WriteBelowProgress(text);
}

std::string Format(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    // The measuring pass uses up args, so the writing pass needs its own copy.
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    // One byte more for the null: "42" gives n = 2 and 3 bytes; an empty result or an error leaves
    // an empty string.
    std::vector<char> text(n > 0 ? static_cast<size_t>(n) + 1 : 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    return text.data();
}

void Complain(const std::string &what, const std::string &reason)
{
    Print(std::string(kProgram) + ": " + what + ": " + reason + "\n");
}

void ComplainUsage(const std::string &message)
{
    Print(std::string(kProgram) + ": " + message + "\nTry '" + kProgram +
          " --help' for more information.\n");
}

std::string Reason(int error)
{
    return std::strerror(error);
}

}  // namespace dravon::conv
