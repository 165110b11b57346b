// GB2312 text converted to Big5 and back comes back, except for the codes
// listed in data/roundtrip-gb2312.txt, each of which comes back exactly as
// listed.  A change of the tables that changes a round trip fails here
// until the list is regenerated, so it shows in review.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "ShippedTables.h"

namespace dravon::test {
namespace {

// GB2312 code -> (Big5 code it becomes, GB2312 code that comes back).
using Trips = std::map<unsigned, std::pair<unsigned, unsigned>>;

// Lines "GGGG g<TAB>BBBB b<TAB>RRRR r<TAB>reason"; '#' starts a comment.
Trips ReadList(const char *path)
{
    Trips trips;
    std::ifstream in(path);
    EXPECT_TRUE(in.is_open()) << path;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        std::string gb, big5, back, skip;
        std::getline(fields, gb, '\t');
        std::getline(fields, big5, '\t');
        std::getline(fields, back, '\t');
        const unsigned code =
            static_cast<unsigned>(std::stoul(gb.substr(0, 4), nullptr, 16));
        trips[code] = {static_cast<unsigned>(std::stoul(big5.substr(0, 4), nullptr, 16)),
                       static_cast<unsigned>(std::stoul(back.substr(0, 4), nullptr, 16))};
    }
    return trips;
}

unsigned Code(const std::string &pair)
{
    return (static_cast<unsigned>(static_cast<unsigned char>(pair[0])) << 8) |
           static_cast<unsigned char>(pair[1]);
}

std::string Hex(unsigned code)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04X", code);
    return text;
}

TEST_F(ShippedTablesTest, RoundTripsMatchTheList)
{
    const Trips listed = ReadList(DRAVON_ROUNDTRIP_LIST);
    ASSERT_FALSE(listed.empty());

    Trips actual;
    for (unsigned lead = 0xA1; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0xA1; trail <= 0xFE; ++trail) {
            if (!IsGb2312(lead, trail)) {
                continue;
            }
            const std::string gb{static_cast<char>(lead), static_cast<char>(trail)};
            const std::string big5 = ToBig5(gb);
            const std::string back = ToGb(big5);
            if (back != gb) {
                actual[Code(gb)] = {Code(big5), Code(back)};
            }
        }
    }

    std::string differences;
    for (const auto &[code, trip] : actual) {
        const auto it = listed.find(code);
        if (it == listed.end()) {
            differences += Hex(code) + " goes to " + Hex(trip.first) + " and back to " +
                           Hex(trip.second) + ", not listed\n";
        } else if (it->second != trip) {
            differences += Hex(code) + " goes to " + Hex(trip.first) + " and back to " +
                           Hex(trip.second) + ", listed as " + Hex(it->second.first) +
                           " and " + Hex(it->second.second) + "\n";
        }
    }
    for (const auto &[code, trip] : listed) {
        if (actual.find(code) == actual.end()) {
            differences += Hex(code) + " is listed but comes back\n";
        }
    }
    EXPECT_EQ(differences, "");
}

}  // namespace
}  // namespace dravon::test
