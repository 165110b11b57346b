// The Windows probe asks the system for its default OEM code page.  A
// Windows compatibility layer derives that from the same locale variables
// as the POSIX probe does, so both builds agree on a given environment; an
// ANSI code page (1252 for en_US, where the OEM one is 437) would not.
#include <cstring>

#include "Fixture.h"
#include "frame/LocaleCodePage.h"

namespace dravon::test {
namespace {

TEST(ProbeWin32, SystemGivesTheOemCodePage)
{
    char buffer[kCodePageTextSize];
    std::memset(buffer, 'x', sizeof buffer);
    const size_t written = QueryOemCodePage(buffer);
    // The count includes the terminator, so it covers all that is read.
    ASSERT_GT(written, 1u);
    ASSERT_EQ(buffer[written - 1], '\0');
    EXPECT_STREQ(buffer, LocaleCodePage(SystemLocale()));
    EXPECT_EQ(IsGbCodePage(), std::strcmp(buffer, "936") == 0 ? 1 : 0);
}

}  // namespace
}  // namespace dravon::test
