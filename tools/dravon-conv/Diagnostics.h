// The command's messages on standard error.
#ifndef DRAVON_CONV_DIAGNOSTICS_H
#define DRAVON_CONV_DIAGNOSTICS_H

#include <string>
#include <vector>

namespace dravon::conv {

constexpr const char *kProgram = "dravon-conv";

// Exit statuses: a failed conversion, and a command line that makes no sense.
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// Writes text (whole lines, in UTF-8) to standard error, after taking the
// progress line away; on a thread that captures its messages, keeps it.
void Print(const std::string &text);

// A line kept for standard error: finding marks a --report line.
struct Message {
    std::string text;
    bool finding;
};
// From now on the calling thread's messages go to into, or again to
// standard error when into is null.
void CaptureMessages(std::vector<Message> *into);

// printf's formatting into a string.
std::string Format(const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// "dravon-conv: WHAT: REASON", one line.
void Complain(const std::string &what, const std::string &reason);

// A usage error: the message, then where to find help.
void ComplainUsage(const std::string &message);

// The reason for errno's value, as strerror gives it.
std::string Reason(int error);

}  // namespace dravon::conv

#endif
