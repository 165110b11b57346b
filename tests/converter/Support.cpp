/*
 * Gives converter tests a scratch directory that lasts as long as its object, fills it with tables
 * and fixture files, and checks what opening a converter on it reports. Files enter the directory
 * through Write, with bytes built from a table, read by ReadFile or made by the test. They must be
 * in place before ExpectOpening, which opens the converter on the directory as it then stands.
 */
#include "Support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>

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
        // create_directory returns false when the name is already taken, and the loop then tries
        // the next serial; other failures throw.
        if (fs::create_directory(dir)) {
            path_ = dir.generic_string();
            return;
        }
    }
}

DataDir::~DataDir()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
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
    Write(name, model::TableFile(table, records));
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

void ExpectOpening(const DataDir &dir, const char *from, const char *to, uint32_t flags,
                   int32_t code, const std::string &name, const std::string &reason)
{
    dravon_converter *converter = nullptr;
    EXPECT_EQ(dravon_open(&converter, from, to, dir.Path().c_str(), flags), code);
    // Even a failed opening has to hand back a converter, since the path, the reason and the later
    // code are read from it.
    ASSERT_NE(converter, nullptr);
    EXPECT_EQ(dravon_error_path(converter), name.empty() ? "" : dir.PathOf(name));
    EXPECT_EQ(dravon_error_reason(converter), reason);
    const unsigned char bytes[] = "a";
    const unsigned char *in = bytes;
    size_t inSize = 1, outSize = 8;
    unsigned char room[8];
    unsigned char *out = room;
    // One byte with ample room must return the opening's code again, so a failed opening shows up
    // in conversion too.
    EXPECT_EQ(dravon_convert(converter, &in, &inSize, &out, &outSize), code);
    dravon_close(&converter);
    EXPECT_EQ(converter, nullptr);
}

Bytes ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    // A file that did not open has already failed the test, and gives empty bytes here.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const model::PhraseSet &FixturePhrases()
{
    static const model::PhraseSet set = model::ReadPhraseSet(
        ReadFile(std::string(DRAVON_FIXTURE_TEXT) + "/phrases.txt"),
        ReadFile(std::string(DRAVON_FIXTURE_TEXT) + "/words.txt"),
        ReadFile(std::string(DRAVON_FIXTURE_TEXT) + "/scripts.txt"),
        ReadFile(std::string(DRAVON_FIXTURE_TEXT) + "/doubtful.txt"));
    return set;
}

Bytes Letters(const std::string &letters)
{
    Bytes out;
    for (char c : letters) {
        out.push_back(0xB0);
        // 'a' gives B0 A1, 'z' B0 BA, 'A' B0 C1 and 'Z' B0 DA; the caller must pass letters only.
        out.push_back(
            static_cast<unsigned char>(c >= 'a' ? 0xA1 + (c - 'a') : 0xC1 + (c - 'A')));
    }
    return out;
}

}  // namespace dravon::test
