/*
 * Drives the converter through its public calls and gathers code, output, findings and counts into
 * a Run, which compares directly with the Run that Expected builds from the model. ConvertInPieces
 * feeds each piece through Step, then finishes the stream, while Record copies each finding as it
 * is reported. TableFile and KeepLetters prepare the tables such runs read.
 */
#include "ConverterDriver.h"

#include <cstring>
#include <iterator>
#include <memory>

namespace dravon::model {

// The record counts are rows times cells: 126 * 190 = 23940 for GBK input, 126 * 157 = 19782 and
// 94 * 157 = 14758 for Big5, and 94 * 94 = 8836 by character. Copies in default mode name a table
// as well, since it decides which pairs are characters.
const Case kCases[] = {
    {"gb2312", "big5", Encoding::Gb2312, Encoding::Big5, 0, "gbk-to-big5.cod", 23940},
    {"gbk", "big5", Encoding::Gbk, Encoding::Big5, 0, "gbk-to-big5.cod", 23940},
    {"big5", "gbk", Encoding::Big5, Encoding::Gbk, 0, "big5-to-gbk.cod", 19782},
    {"big5", "gb2312", Encoding::Big5, Encoding::Gb2312, 0, "dravonbg.cod", 14758},
    {"gbk", "gb2312", Encoding::Gbk, Encoding::Gb2312, 0, "gbk-to-big5.cod", 23940},
    {"gb2312", "gb2312", Encoding::Gb2312, Encoding::Gb2312, 0, "gbk-to-big5.cod", 23940},
    {"gb2312", "gbk", Encoding::Gb2312, Encoding::Gbk, 0, "gbk-to-big5.cod", 23940},
    {"gbk", "gbk", Encoding::Gbk, Encoding::Gbk, 0, "gbk-to-big5.cod", 23940},
    {"big5", "big5", Encoding::Big5, Encoding::Big5, 0, "big5-to-gbk.cod", 19782},
    {"gb2312", "big5", Encoding::Gb2312, Encoding::Big5, DRAVON_BY_CHAR, "dravongb.cod",
     8836},
    {"big5", "gb2312", Encoding::Big5, Encoding::Gb2312, DRAVON_BY_CHAR, "dravonbg.cod",
     14758},
    {"big5", "big5", Encoding::Big5, Encoding::Big5, DRAVON_BY_CHAR, nullptr, 0},
};
const size_t kCaseCount = std::size(kCases);

Bytes TableFile(const CharTbl &table, int32_t records)
{
    Bytes file(3 * static_cast<size_t>(records));
    for (size_t r = 0; r < file.size() / 3; ++r) {
        // Entry 0 belongs to no record, so record r, counted from 0, is entry r + 1.
        file[3 * r] = table.entry[r + 1][0];
        file[3 * r + 1] = table.entry[r + 1][1];
        file[3 * r + 2] = '\n';
    }
    return file;
}

void KeepLetters(CharTbl &table, Encoding from, Encoding to)
{
    for (unsigned trail = 0xA1; trail <= 0xDA; ++trail) {
        const int32_t record = RecordOf(0xB0, trail, from, to);
        // Any pair without a zero byte and not led by 0x20 counts as a character; C1 with the
        // letter's own trail also keeps the letters distinct.
        table.entry[record + 1][0] = 0xC1;
        table.entry[record + 1][1] = static_cast<unsigned char>(trail);
    }
}

bool Run::operator==(const Run &o) const
{
    // The counts are compared byte by byte, so both sides must start from a zeroed struct, as the
    // runs built here do.
    return code == o.code && output == o.output && findings == o.findings &&
           std::memcmp(&counts, &o.counts, sizeof counts) == 0;
}

namespace {

void DRAVON_CALL Record(void *context, const dravon_finding *f)
{
    static_cast<std::vector<Finding> *>(context)->push_back(Finding{
        f->kind, f->line, f->column, f->offset, Bytes(f->input, f->input + f->input_size),
        Bytes(f->output, f->output + f->output_size), f->note != nullptr ? f->note : ""});
}

// Converts the n bytes at in, or with end finishes the stream, appending
// what was written to output.
int32_t Step(dravon_converter *converter, const unsigned char *in, size_t n, bool end,
             Bytes &output)
{
    const size_t room = dravon_max_output(converter, n);
    // Blocks of exactly their size; one past the start, so that no room is
    // still a pointer.
    std::unique_ptr<unsigned char[]> piece(new unsigned char[n + 1]);
    std::unique_ptr<unsigned char[]> block(new unsigned char[room + 1]);
    unsigned char *const start = block.get() + 1;
    unsigned char *out = start;
    size_t left = room;
    int32_t code;
    if (end) {
        code = dravon_finish(converter, &out, &left);
    } else {
        // Empty input may come with a null pointer, which memcpy must not be given.
        if (n != 0)
            std::memcpy(piece.get() + 1, in, n);
        const unsigned char *p = piece.get() + 1;
        size_t inLeft = n;
        code = dravon_convert(converter, &p, &inLeft, &out, &left);
        if (code == DRAVON_OK && inLeft != 0)
            code = DRAVON_ERROR_OUTPUT_ROOM;
    }
    // Output written before an error is kept as well, so failing runs can be compared in full.
    output.insert(output.end(), start, out);
    return code;
}

}  // namespace

Run ConvertInPieces(dravon_converter *converter, const Bytes &in,
                    const std::vector<size_t> &cuts, uint32_t mask)
{
    Run run{DRAVON_OK, {}, {}, {}};
    dravon_set_findings(converter, mask, Record, &run.findings);
    // Only the first error is kept, yet the later pieces and the finish are still given to the
    // converter.
    auto keep = [&](int32_t code) {
        if (run.code == DRAVON_OK)
            run.code = code;
    };
    size_t from = 0;
    for (size_t cut : cuts) {
        // Equal cuts give an empty piece: cuts 2 and 2 in five bytes give pieces of 2, 0 and 3
        // bytes.
        keep(Step(converter, in.data() + from, cut - from, false, run.output));
        from = cut;
    }
    keep(Step(converter, in.data() + from, in.size() - from, false, run.output));
    keep(Step(converter, nullptr, 0, true, run.output));
    dravon_get_counts(converter, &run.counts);
    // The converter outlives this call, so it must not keep a pointer to the local findings.
    dravon_set_findings(converter, 0, nullptr, nullptr);
    return run;
}

Run Expected(const Converted &converted)
{
    Run run{DRAVON_OK, converted.output, converted.findings, {}};
    run.counts.bytes = converted.output.size();
    run.counts.characters = converted.characters;
    for (const Finding &f : converted.findings)
        ++run.counts.findings[f.kind];
    return run;
}

}  // namespace dravon::model
