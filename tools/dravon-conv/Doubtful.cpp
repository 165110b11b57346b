/*
 * Fills a map from two-byte codes to report messages out of a text file and looks messages up in
 * it; a load that fails leaves the map empty, so no lookup sees half a file.
 */
#include "Doubtful.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace dravon::conv {

bool Doubtful::Load(const char *path, std::string &error)
{
    messages_.clear();
    FILE *f = std::fopen(path, "r");
    if (f == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    char line[512];
    bool ok = true;
    for (int number = 1; std::fgets(line, sizeof line, f) != nullptr; ++number) {
        const size_t n = std::strlen(line);
        // A line of more than 510 characters comes back without its newline, as does a last line
        // that has none; both are refused.
        if (n == 0 || line[n - 1] != '\n') {
            error = "line " + std::to_string(number) + ": too long or not ended";
            ok = false;
            break;
        }
        line[n - 1] = '\0';
        if (line[0] == '#')
            continue;
        char *end = nullptr;
        const unsigned long code = std::strtoul(line, &end, 16);
        // The number must stop right after four characters: A6F3 and a tab pass, A6F and a tab do
        // not.
        if (end != line + 4 || *end != '\t' || code > 0xFFFF || end[1] == '\0') {
            error =
                "line " + std::to_string(number) + ": expected CODE, a tab and a message";
            ok = false;
            break;
        }
        // A code given twice keeps its later message.
        messages_[static_cast<uint16_t>(code)] = end + 1;
    }
    if (ok && std::ferror(f) != 0) {
        error = std::strerror(errno);
        ok = false;
    }
    std::fclose(f);
    if (!ok)
        messages_.clear();
    return ok;
}

const std::string *Doubtful::Message(uint16_t code) const
{
    const auto it = messages_.find(code);
    return it == messages_.end() ? nullptr : &it->second;
}

}  // namespace dravon::conv
