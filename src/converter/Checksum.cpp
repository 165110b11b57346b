/*
 * Hashes the input in one pass: blocks of 32 bytes through four lanes, then the length, the
 * remaining bytes in steps of 8, 4 and 1, and a last mixing. Sums and products wrap modulo 2^64,
 * and any change to a constant, rotation or step order changes the result.
 */
#include "converter/Checksum.h"

namespace dravon::converter {

namespace {

constexpr uint64_t kP1 = 0x9E3779B185EBCA87u;
constexpr uint64_t kP2 = 0xC2B2AE3D27D4EB4Fu;
constexpr uint64_t kP3 = 0x165667B19E3779F9u;
constexpr uint64_t kP4 = 0x85EBCA77C2B2AE63u;
constexpr uint64_t kP5 = 0x27D4EB2F165667C5u;

uint64_t Rotl(uint64_t x, unsigned r)
{
    // r must be 1 to 63, since a shift by 64 is undefined.
    return x << r | x >> (64 - r);
}

// Little-endian whatever the machine; written out, so that -O2 as well
// as -O3 makes it one load.
uint64_t U64At(const unsigned char *p)
{
    // Each byte is widened before its shift; as an int it could not be shifted by 32 or more.
    return uint64_t{p[0]} | uint64_t{p[1]} << 8 | uint64_t{p[2]} << 16 |
           uint64_t{p[3]} << 24 | uint64_t{p[4]} << 32 | uint64_t{p[5]} << 40 |
           uint64_t{p[6]} << 48 | uint64_t{p[7]} << 56;
}

uint32_t U32At(const unsigned char *p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint64_t Round(uint64_t acc, uint64_t lane)
{
    return Rotl(acc + lane * kP2, 31) * kP1;
}

}  // namespace

uint64_t Checksum(const unsigned char *p, size_t n)
{
    const unsigned char *const end = p + n;
    uint64_t h;
    if (n >= 32) {
        // Four lanes, independent of each other until the end.
        uint64_t v1 = kP1 + kP2, v2 = kP2, v3 = 0, v4 = 0 - kP1;
        // With n = 70, last is at 38, so blocks at 0 and 32 are read and 6 bytes remain: one step
        // of 4 and two of 1.
        for (const unsigned char *last = end - 32; p <= last; p += 32) {
            v1 = Round(v1, U64At(p));
            v2 = Round(v2, U64At(p + 8));
            v3 = Round(v3, U64At(p + 16));
            v4 = Round(v4, U64At(p + 24));
        }
        h = Rotl(v1, 1) + Rotl(v2, 7) + Rotl(v3, 12) + Rotl(v4, 18);
        const uint64_t lanes[] = {v1, v2, v3, v4};
        for (const uint64_t v : lanes)
            h = (h ^ Round(0, v)) * kP1 + kP4;
    } else {
        h = kP5;
    }
    // The whole length, not what remains.
    h += n;
    for (; end - p >= 8; p += 8)
        h = Rotl(h ^ Round(0, U64At(p)), 27) * kP1 + kP4;
    // At most 7 bytes are left, so one step of 4 is enough.
    if (end - p >= 4) {
        h = Rotl(h ^ (uint64_t{U32At(p)} * kP1), 23) * kP2 + kP3;
        p += 4;
    }
    for (; p < end; ++p)
        h = Rotl(h ^ (uint64_t{*p} * kP5), 11) * kP1;
    h ^= h >> 33;
    h *= kP2;
    h ^= h >> 29;
    h *= kP3;
    return h ^ (h >> 32);
}

}  // namespace dravon::converter
