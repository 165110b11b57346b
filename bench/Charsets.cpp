#include "Charsets.h"

#include "tables/CharTbl.h"

namespace dravon::bench {

namespace {

// splitmix64: small, fast and the same on every platform, unlike the
// standard library's distributions.
struct Random {
    uint64_t state;

    uint64_t Next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }

    // 0 .. bound - 1.
    size_t Below(size_t bound) { return static_cast<size_t>(Next() % bound); }

    // A run length of mean about `mean`, at least 1.
    size_t Run(size_t mean) { return 1 + Below(2 * mean - 1); }
};

void AddRange(std::vector<Code> &codes, unsigned lead, unsigned firstTrail,
              unsigned lastTrail)
{
    for (unsigned t = firstTrail; t <= lastTrail; ++t)
        codes.push_back(static_cast<Code>(lead << 8 | t));
}

Charset BuildGb2312()
{
    Charset c;
    // Rows 01..09: punctuation, numbers, kana, Greek, Cyrillic, pinyin, box
    // drawing.  Rows 16..55 are the first level of hanzi (row 55 ends at
    // cell 89), rows 56..87 the second.
    for (unsigned lead = 0xA1; lead <= 0xA9; ++lead)
        AddRange(c.symbols, lead, 0xA1, 0xFE);
    for (unsigned lead = 0xB0; lead <= 0xF7; ++lead)
        AddRange(c.hanzi, lead, 0xA1, lead == 0xD7 ? 0xF9 : 0xFE);
    return c;
}

Charset BuildBig5()
{
    Charset c;
    // A140..A3BF symbols; A440..C67E frequent hanzi; C940..F9D5 less
    // frequent hanzi.  Each row: columns 40..7E, then A1..FE.
    for (unsigned lead = 0xA1; lead <= 0xA3; ++lead) {
        AddRange(c.symbols, lead, 0x40, 0x7E);
        AddRange(c.symbols, lead, 0xA1, lead == 0xA3 ? 0xBF : 0xFE);
    }
    for (unsigned lead = 0xA4; lead <= 0xC6; ++lead) {
        AddRange(c.hanzi, lead, 0x40, 0x7E);
        if (lead != 0xC6)
            AddRange(c.hanzi, lead, 0xA1, 0xFE);
    }
    for (unsigned lead = 0xC9; lead <= 0xF9; ++lead) {
        AddRange(c.hanzi, lead, 0x40, 0x7E);
        AddRange(c.hanzi, lead, 0xA1, lead == 0xF9 ? 0xD5 : 0xFE);
    }
    return c;
}

void PutCode(std::vector<unsigned char> &out, size_t &i, Code code)
{
    out[i++] = static_cast<unsigned char>(code >> 8);
    out[i++] = static_cast<unsigned char>(code & 0xFF);
}

// Chinese text: mostly hanzi, the first few hundred far more often (as
// real text uses them), with a punctuation mark now and then.
Code DrawTwoByte(Random &random, const Charset &charset)
{
    if (random.Below(12) == 0)
        return charset.symbols[random.Below(94)];
    if (random.Below(2) == 0)
        return charset.hanzi[random.Below(500)];
    return charset.hanzi[random.Below(charset.hanzi.size())];
}

unsigned char DrawSingle(Random &random, int percent)
{
    static const char code[] =
        "abcdefghijklmnopqrstuvwxyz    ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
        "<>/=\"\"{}();:.,_-+*&#\n\t    ";
    static const char prose[] = "0123456789 ,.;:!?()-\n\n\n  ";
    if (percent == 65)
        return static_cast<unsigned char>(prose[random.Below(sizeof prose - 1)]);
    return static_cast<unsigned char>(code[random.Below(sizeof code - 1)]);
}

}  // namespace

const char *DirectionName(Direction direction)
{
    return direction == Direction::GbToBig5 ? "gb2big5" : "big52gb";
}

const Charset &Gb2312()
{
    static const Charset c = BuildGb2312();
    return c;
}

const Charset &Big5()
{
    static const Charset c = BuildBig5();
    return c;
}

const Charset &SourceCharset(Direction direction)
{
    return direction == Direction::GbToBig5 ? Gb2312() : Big5();
}

std::vector<unsigned char> MakeText(Direction direction, int percent, size_t size)
{
    const Charset &charset = SourceCharset(direction);
    Random random{0x64726176u + static_cast<uint64_t>(percent) * 977u +
                  (direction == Direction::GbToBig5 ? 0u : 1u)};
    // Mean run lengths: characters for two-byte runs, bytes for single.
    size_t twoByteRun = 0, singleRun = 0;
    switch (percent) {
    case 0: singleRun = 1; break;
    case 35:
        twoByteRun = 6;
        singleRun = 22;
        break;  // 12 of 34 bytes
    case 65:
        twoByteRun = 13;
        singleRun = 14;
        break;  // 26 of 40 bytes
    default: twoByteRun = 1; break;
    }
    std::vector<unsigned char> text(size);
    const size_t n = size - 1;
    size_t i = 0;
    bool twoByte = percent == 100;
    while (i < n) {
        if (twoByte && twoByteRun != 0) {
            for (size_t k = random.Run(twoByteRun); k > 0 && i + 2 <= n; --k)
                PutCode(text, i, DrawTwoByte(random, charset));
            if (percent == 100 && i + 1 == n)
                text[i++] = '\n';
        } else if (singleRun != 0) {
            for (size_t k = random.Run(singleRun); k > 0 && i < n; --k)
                text[i++] = DrawSingle(random, percent);
        }
        twoByte = !twoByte;
        if (i + 1 == n && twoByte)
            text[i++] = '\n';  // a pair would not fit
    }
    text[n] = 0;
    return text;
}

std::string MakeTableFile(Direction direction)
{
    // Records in the key layout's order for the source charset; each
    // assigned source code gets the code at the same position (wrapping)
    // in the target charset's list of its kind.
    const bool gb = direction == Direction::GbToBig5;
    const Charset &from = gb ? Gb2312() : Big5();
    const Charset &to = gb ? Big5() : Gb2312();
    const KeyLayout layout = gb ? LocalCharIndex : UniCharIndex;
    const size_t records = gb ? 8836 : 14758;
    std::string file(records * 3, ' ');
    for (size_t r = 0; r < records; ++r)
        file[3 * r + 2] = '\n';
    auto map = [&](const std::vector<Code> &codes, const std::vector<Code> &targets) {
        for (size_t k = 0; k < codes.size(); ++k) {
            const Code target = targets[k % targets.size()];
            const size_t r =
                static_cast<size_t>(layout(codes[k] >> 8u, codes[k] & 0xFFu));
            file[3 * r] = static_cast<char>(target >> 8);
            file[3 * r + 1] = static_cast<char>(target & 0xFF);
        }
    };
    map(from.hanzi, to.hanzi);
    map(from.symbols, to.symbols);
    return file;
}

}  // namespace dravon::bench
