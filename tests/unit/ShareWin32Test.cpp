// The loader opens a table file read-only and lets others keep it open for
// reading and writing meanwhile, whichever of the two opens first.
#include <windows.h>

#include "Fixture.h"
#include "dravon.h"
#include "tables/TextStream.h"

namespace dravon::test {
namespace {

HANDLE Hold(const char *name, DWORD access, DWORD share)
{
    return CreateFileA(name, access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

class ShareWin32Test : public LibraryTest {};

TEST_F(ShareWin32Test, LoaderReadsAFileOthersHoldForWriting)
{
    WriteFile("dravongb.cod", "\xA4\x40\n");
    WriteFile("dravonbg.cod", "\xB0\xA1\n");
    const HANDLE held = Hold("dravongb.cod", GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(InitCharTbl(), 1);
    EXPECT_EQ(LocalCharTbl.entry[1][0], 0xA4);
    CloseHandle(held);
}

TEST_F(ShareWin32Test, OthersOpenAFileTheLoaderHolds)
{
    WriteFile("dravongb.cod", "\xA4\x40\n");
    TextStream stream;
    ASSERT_TRUE(OpenTextStream(stream, "dravongb.cod"));
    const struct {
        const char *what;
        DWORD access, share;
    } cases[] = {
        // The loader shares reading and writing ...
        {"read and write", GENERIC_READ | GENERIC_WRITE,
         FILE_SHARE_READ | FILE_SHARE_WRITE},
        // ... and writes nothing itself: a writer-excluding open succeeds.
        {"read, others only read", GENERIC_READ, FILE_SHARE_READ},
    };
    for (const auto &c : cases) {
        const HANDLE other = Hold("dravongb.cod", c.access, c.share);
        EXPECT_NE(other, INVALID_HANDLE_VALUE) << c.what << ": error " << GetLastError();
        if (other != INVALID_HANDLE_VALUE)
            CloseHandle(other);
    }
    EXPECT_EQ(ReadText(stream), 0xA4);
    CloseTextStream(stream);
}

}  // namespace
}  // namespace dravon::test
