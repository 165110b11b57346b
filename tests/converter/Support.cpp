#include "Support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

namespace dravon::test {

namespace fs = std::filesystem;

DataDir::DataDir()
{
    static std::atomic<unsigned> serial{0};
    const fs::path base = fs::temp_directory_path();
    for (;;) {
        const fs::path dir =
            base / ("dravon-converter-test-" + std::to_string(std::rand()) + "-" +
                    std::to_string(serial++));
        if (fs::create_directory(dir)) {
            path_ = dir.generic_string();
            return;
        }
    }
}

DataDir::~DataDir()
{
    std::error_code error;
    fs::remove_all(path_, error);
}

void DataDir::Write(const std::string &name, const Bytes &bytes) const
{
    std::ofstream out(PathOf(name), std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << PathOf(name);
}

void DataDir::WriteTable(const std::string &name, const CharTbl &table,
                         int32_t records) const
{
    Bytes bytes;
    for (int32_t r = 1; r <= records; ++r) {
        bytes.push_back(table.entry[r][0]);
        bytes.push_back(table.entry[r][1]);
        bytes.push_back('\n');
    }
    Write(name, bytes);
}

void DataDir::AddPhrases() const
{
    for (const char *direction : {"gb-big5", "big5-gb"}) {
        const std::string idx = std::string("phrases-") + direction + ".idx";
        const std::string notes = std::string("doubtful-") + direction + ".txt";
        Write(idx, ReadFile(std::string(DRAVON_FIXTURE_DATA) + "/" + idx));
        Write(notes, ReadFile(std::string(DRAVON_FIXTURE_DATA) + "/" + notes));
    }
}

Bytes ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const model::PhraseSet &FixturePhrases()
{
    static const model::PhraseSet set = model::ReadPhraseSet(
        ReadFile(std::string(DRAVON_FIXTURE_TEXT) + "/phrases.txt"),
        ReadFile(std::string(DRAVON_FIXTURE_TEXT) + "/doubtful.txt"));
    return set;
}

Bytes Letters(const std::string &letters)
{
    Bytes out;
    for (char c : letters) {
        out.push_back(0xB0);
        out.push_back(
            static_cast<unsigned char>(c >= 'a' ? 0xA1 + (c - 'a') : 0xC1 + (c - 'A')));
    }
    return out;
}

namespace {

struct Told {
    std::vector<model::Finding> *findings;
};

void DRAVON_CALL Record(void *context, const dravon_finding *f)
{
    static_cast<Told *>(context)->findings->push_back(model::Finding{
        f->kind, f->line, f->column, f->offset, Bytes(f->input, f->input + f->input_size),
        Bytes(f->output, f->output + f->output_size), f->note != nullptr ? f->note : ""});
}

// Converts n bytes (or finishes, for a null in) into a block of exactly
// the room stated, appending what was written.
int32_t Step(dravon_converter *converter, const unsigned char *in, size_t n,
             Bytes &output)
{
    const size_t room = dravon_max_output(converter, n);
    std::unique_ptr<unsigned char[]> block(new unsigned char[room + 1]);
    unsigned char *const start = block.get() + 1;  // never null, even for no room
    unsigned char *out = start;
    size_t left = room;
    int32_t code;
    if (in == nullptr) {
        code = dravon_finish(converter, &out, &left);
    } else {
        size_t inLeft = n;
        code = dravon_convert(converter, &in, &inLeft, &out, &left);
        if (code == DRAVON_OK && inLeft != 0)
            code = DRAVON_ERROR_OUTPUT_ROOM;  // not all read
    }
    output.insert(output.end(), start, out);
    return code;
}

}  // namespace

Converted ConvertInPieces(dravon_converter *converter, const Bytes &in,
                          const std::vector<size_t> &cuts, uint32_t mask)
{
    Converted result{DRAVON_OK, {}, {}, {}};
    Told told{&result.findings};
    dravon_set_findings(converter, mask, Record, &told);
    size_t from = 0;
    auto keep = [&](int32_t code) {
        if (result.code == DRAVON_OK)
            result.code = code;
    };
    for (size_t cut : cuts) {
        // The piece in a block of its own, so that a read past it shows.
        std::unique_ptr<unsigned char[]> piece(new unsigned char[cut - from + 1]);
        std::copy(in.begin() + static_cast<std::ptrdiff_t>(from),
                  in.begin() + static_cast<std::ptrdiff_t>(cut), piece.get());
        keep(Step(converter, piece.get(), cut - from, result.output));
        from = cut;
    }
    if (from < in.size())
        keep(Step(converter, in.data() + from, in.size() - from, result.output));
    keep(Step(converter, nullptr, 0, result.output));
    dravon_get_counts(converter, &result.counts);
    dravon_set_findings(converter, 0, nullptr, nullptr);
    return result;
}

Converted FromModel(const model::Converted &converted)
{
    Converted result{DRAVON_OK, converted.output, converted.findings, {}};
    result.counts.bytes = converted.output.size();
    result.counts.characters = converted.characters;
    for (const model::Finding &f : converted.findings)
        ++result.counts.findings[f.kind];
    return result;
}

}  // namespace dravon::test
