// The saved-model codec: checksum, normalisation, fields, Base64, the deflated model line, and
// the model block inside an SQL text; the model line is checked against python3's zlib and base64.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "data/query_codec.h"
#include "platform/core/safe_file.h"
#include "platform/core/stream.h"
#include "testing/run_tool.h"
#include "testing/temp_dir.h"
#include "report/compression.h"

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

std::string Text(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

// A model INI text as the store writes it, with GBK bytes for a Chinese table name.
const std::string kModelIni = "[DataBase]\r\nSQL=-1226437627\r\n[Tables]\r\nC=Customers,10,20,150,"
                              "120\r\nP=\xB2\xA1\xC8\xCB,30,200,150,120\r\n[Grid]\r\n0=Name,"
                              "Customers,C,1,0,0,1,IN ('a', 'b'),\r\n[Links]\r\n0=1,0,2,1,0,0\r\n";

TEST(QueryCodec, Crc32IsSignedAndSurvivesItsDecimalText) {
    struct Case {
        std::string text;
        std::int32_t crc;
        const char* written;
    };
    const Case cases[] = {
        {"123456789", -873187034, "-873187034"},
        {"", 0, "0"},
        {"a", -390611389, "-390611389"},
        {"abc", 891568578, "891568578"},
        {"SELECT C.Name\r\nFROM\r\n", -1226437627, "-1226437627"},
    };
    for (const Case& c : cases) {
        const std::int32_t crc = wynCRC32(c.text);
        EXPECT_EQ(crc, c.crc) << c.text;
        const std::string written = std::to_string(crc);
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(std::stoi(written), crc);
        // Read as a 64-bit number and compared by its low 32 bits, also when written unsigned.
        const std::uint32_t unsignedValue = static_cast<std::uint32_t>(crc);
        EXPECT_EQ(static_cast<std::int32_t>(std::stoll(std::to_string(unsignedValue))), crc);
    }
}

TEST(QueryCodec, RemoveCharsNormalisesSql) {
    struct Case {
        std::string text, set, expected;
    };
    const Case cases[] = {
        {"SELECT A\r\nFROM\r\n    T T\r\n", "\r\n", "SELECT AFROM T T"},
        {"a     b  c", "\r\n", "a b c"},
        {"a \r\n b", "\r\n", "a b"},      // the blanks meet once the line break has gone
        {" a\t\tb ", "\r\n", " a\t\tb "}, // tabs stay, nothing is trimmed
        {"x,y;z", ",;", "xyz"},
        {"", "\r\n", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wynRemoveChars(c.text, c.set), c.expected) << c.text;
}

TEST(QueryCodec, ExtractField) {
    struct Case {
        char delimiter;
        std::string text;
        int n;
        bool rest;
        std::string expected;
    };
    const Case cases[] = {
        {',', "a,b,c", 1, false, "a"},
        {',', "a,b,c", 3, false, "c"},
        {',', "a,b,c,", 3, false, "c"},
        {',', "a,b,c", 4, false, ""},
        {',', "a,,c", 2, false, ""},
        {',', "", 1, false, ""},
        {',', "a,b", 0, false, ""},
        {'=', "key=value=more", 2, false, "value"},
        {',', "a,b,c", 1, true, "a,b,c"},
        {',', "a,b,c", 2, true, "b,c"},
        {',', "a,b,c,", 2, true, "b,c"}, // one final delimiter goes
        {',', "a,b,c,,", 2, true, "b,c,"},
        {',', "a,b", 3, true, ""},
        {',', "Name,Customers,C,1,0,0,1,Id IN (1,2)", 8, true, "Id IN (1,2)"},
        {',', "Name,Customers,C,1,0,0,1,", 8, true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wynExtractField(c.delimiter, c.text, c.n, c.rest), c.expected)
            << c.text << " " << c.n << (c.rest ? " rest" : "");
}

TEST(QueryCodec, Base64EncodesWithPaddingAndRoundTrips) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::string encoded;
    };
    const Case cases[] = {
        {{}, ""},
        {Bytes("f"), "Zg=="},
        {Bytes("fo"), "Zm8="},
        {Bytes("foo"), "Zm9v"},
        {Bytes("foob"), "Zm9vYg=="},
        {Bytes("fooba"), "Zm9vYmE="},
        {Bytes("foobar"), "Zm9vYmFy"},
        {{0xFF, 0xFE}, "//4="},
        {{0xFB, 0xEF, 0xBE, 0x00}, "++++AA=="},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wynBase64Encode(c.bytes), c.encoded);
        EXPECT_EQ(wynBase64Decode(c.encoded), c.bytes) << c.encoded;
    }
    std::vector<std::uint8_t> all(256);
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<std::uint8_t>(i);
    EXPECT_EQ(wynBase64Decode(wynBase64Encode(all)), all);
}

TEST(QueryCodec, Base64DecodesLeniently) {
    struct Case {
        std::string text;
        std::string decoded;
    };
    const Case cases[] = {
        {"====", ""},
        {"", ""},
        {"*m9v", Text(wynBase64Decode("Am9v"))}, // outside the alphabet: 0, not skipped
        {"Zm9v!!!!", std::string("foo\0\0\0", 6)},
        {"Zm9v\r\nZm9v", Text(wynBase64Decode("Zm9vAAZm9v"))},
        {"Zm8", "fo"},                           // no padding, nothing left over
        {"Zm9", "fo@"},                          // no padding: the partial byte 0x40 is kept
        {"Zm9=", "fo"},                          // padded: it is not
        {"Z", "d"},                              // a lone digit is all partial byte
        {"Zm9vA", "foo"},                        // a partial byte of 0 is dropped
        {"Zm=v", Text(wynBase64Decode("ZmAv"))}, // "=" inside the text is an outside character
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(wynBase64Decode(c.text)), c.decoded) << c.text;
}

TEST(QueryCodec, EncodedTextIsOneLevel9ZlibLineAndDecodes) {
    std::mt19937 rng(7);
    std::string noise(200000, '\0');
    for (char& c : noise)
        c = static_cast<char>(rng());
    std::string repetitive;
    while (repetitive.size() < 300000)
        repetitive += kModelIni;
    for (const std::string& text : {std::string(), kModelIni, noise, repetitive}) {
        const std::string line = wynEncodeText(text);
        const std::vector<std::uint8_t> head = wynBase64Decode(line.substr(0, 4));
        EXPECT_EQ(head[0], 0x78); // zlib header of level 9
        EXPECT_EQ(head[1], 0xDA);
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
        EXPECT_EQ(line.size() % 4, 0u);
        EXPECT_EQ(wynDecodeText(line), text) << text.size();
    }
}

TEST(QueryCodec, UndecodableModelRaises) {
    const std::string good = wynEncodeText(kModelIni);
    const std::string cases[] = {
        "",
        "====",
        "not a model at all",
        good.substr(0, good.size() / 2), // cut short
        "A" + good.substr(1),            // header broken
    };
    for (const std::string& text : cases)
        EXPECT_THROW(wynDecodeText(text), EZDecompressionError) << text;
}

TEST(QueryCodec, DeflateStreamRefusesReadsAndSeeks) {
    TMemoryStream dest;
    TZCompressionStream z(dest, TZCompressionLevel::zcMax);
    z.Write(kModelIni.data(), static_cast<std::int64_t>(kModelIni.size()));
    EXPECT_EQ(z.Seek(0, TSeekOrigin::soCurrent), static_cast<std::int64_t>(kModelIni.size()));
    const std::function<void()> misuse[] = {
        [&] {
            char buffer[8];
            z.Read(buffer, sizeof buffer);
        },
        [&] { z.Seek(1, TSeekOrigin::soCurrent); },
        [&] { z.Seek(0, TSeekOrigin::soBeginning); },
        [&] { z.Seek(0, TSeekOrigin::soEnd); },
    };
    for (std::size_t i = 0; i < std::size(misuse); ++i) {
        try {
            misuse[i]();
            ADD_FAILURE() << "misuse " << i << " was accepted";
        } catch (const EZCompressionError& e) {
            EXPECT_STREQ(e.what(), "Invalid ZStream operation!") << i;
        }
    }
    z.Finish();
    const std::vector<std::uint8_t> out = DecompressBuf(dest.Memory(), dest.Size());
    EXPECT_EQ(Text(out), kModelIni);
}

// python3 packs and unpacks the model line independently of our code: one run prints its lines
// for levels 9, 1 and the default, then what it unpacked from ours.
TEST(QueryCodec, ModelLinesMatchPython) {
    if (!HaveTool("python3")) LUMETRA_MISSING_TOOL() << "python3 is missing: no independent zlib to compare";
    TempDir dir;
    const std::string plain = dir / "model.ini", ours = dir / "model.b64";
    TempDir::WriteAll(plain, kModelIni);
    TempDir::WriteAll(ours, wynEncodeText(kModelIni));
    const char* script = "import base64,sys,zlib\n"
                         "data = open(sys.argv[1], 'rb').read()\n"
                         "for level in (9, 1, -1):\n"
                         "    print(base64.b64encode(zlib.compress(data, level)).decode())\n"
                         "line = open(sys.argv[2]).read()\n"
                         "print(base64.b64encode(zlib.decompress(base64.b64decode(line, "
                         "validate=True))).decode())\n";
    const std::string scriptFile = dir / "check.py";
    TempDir::WriteAll(scriptFile, script);
    int status = -1;
    const std::string out = RunTool("python3 " + scriptFile + " " + plain + " " + ours, &status);
    ASSERT_EQ(status, 0) << out;
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos;
         start = end + 1)
        lines.push_back(out.substr(start, end - start));
    ASSERT_EQ(lines.size(), 4u) << out;
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(wynDecodeText(lines[i]), kModelIni) << lines[i];
    // What python unpacked from our line, sent back in Base64 so the GBK bytes arrive intact.
    EXPECT_EQ(Text(wynBase64Decode(lines[3])), kModelIni);
}

TEST(QueryCodec, ModelBlockIsFoundAndTakenOut) {
    struct Case {
        std::string text;
        std::string model; // ExtractModelText
        std::string query; // RemoveModelText
    };
    const Case cases[] = {
        {"SELECT 1\r\n\r\n/*_WYNMODEL\r\neNo AB\r\n_WYNEND*/\r\n", "eNo AB",
         "SELECT 1\r\n\r\n\r\n"},
        // as SetSQL assembles it, no line break after the end marker
        {"SELECT 1\r\n/*_WYNMODEL\r\nQ  R\r\nS\r\n_WYNEND*/", "Q RS", "SELECT 1\r\n"},
        // text after the block stays
        {"SELECT 1/*_WYNMODEL\r\nX\r\n_WYNEND*/ -- tail\r\n", "X", "SELECT 1 -- tail\r\n"},
        // no block: a bare model line is the model, the text is the query
        {"eNo  AB\r\n", "eNo  AB\r\n", "eNo  AB\r\n"},
        {"", "", ""},
        // a start marker alone
        {"SELECT 1\r\n/*_WYNMODEL\r\nX\r\n", "SELECT 1\r\n/*_WYNMODEL\r\nX\r\n",
         "SELECT 1\r\n/*_WYNMODEL\r\nX\r\n"},
        // an end marker alone: what precedes it
        {"eNoX\r\n_WYNEND*/\r\n", "eNoX", "eNoX\r\n_WYNEND*/\r\n"},
        // an empty block
        {"SELECT 1\r\n/*_WYNMODEL_WYNEND*/", "", "SELECT 1\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtractModelText(c.text), c.model) << c.text;
        EXPECT_EQ(RemoveModelText(c.text), c.query) << c.text;
    }
}

TEST(QueryCodec, TempFileNameCreatesAFreshFile) {
    const std::string a = wynTempFileName("wyn");
    const std::string b = wynTempFileName("wyn");
    EXPECT_NE(a, b);
    for (const std::string& name : {a, b}) {
        const std::filesystem::path path(name);
        EXPECT_TRUE(std::filesystem::is_regular_file(path)) << name;
        EXPECT_EQ(std::filesystem::file_size(path), 0u);
        EXPECT_EQ(path.filename().string().rfind("wyn", 0), 0u) << name;
        EXPECT_EQ(std::filesystem::equivalent(path.parent_path(), TempFolder()), true) << name;
        std::filesystem::remove(path);
    }
}

} // namespace
