// The one reader every JSON file goes through: what it refuses, where it says the fault is, and
// that no exception of the parser gets out.
#include "platform/core/JsonReader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/CaseName.h"
#include "support/TempDir.h"

namespace rf {
namespace {

// Runs a table of texts through readJsonText and a few real files through readJsonFile, comparing
// the status, the start of the message and the output document. Each output document starts as a
// marker string where a refusal is expected, so a refused read that touched it is noticed. The
// tables build their oversized or deeply nested inputs with small helpers; this one wraps a text
// in as many balanced array brackets as asked, which makes the depth exact.
std::string nested(int depth, const std::string& inside = "") {
    return std::string(static_cast<size_t>(depth), '[') + inside +
           std::string(static_cast<size_t>(depth), ']');
}

struct TextCase {
    const char* name;
    std::string text;
    JsonStatus status;
    std::string message;  // after "doc.json: "; empty for a text that reads
    JsonLimits limits = {};

    // GoogleTest finds this by argument-dependent lookup and prints the case's name; without it a
    // failure would show the struct as raw bytes.
    friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
};

// Lowers just the value count and keeps the other limits at their defaults. With 5 allowed, an
// opening bracket followed by twenty braces is refused at column 6, where the sixth container
// opens, although two braces in a row are already bad syntax: the count is reported first.
JsonLimits fewValues(size_t values) {
    JsonLimits l;
    l.maxValues = values;
    return l;
}

class JsonTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(JsonTextTest, RefusesWithThePlaceOrReads) {
    const TextCase& c = GetParam();
    Json out = "untouched";
    const JsonReadResult r = readJsonText(c.text, "doc.json", &out, c.limits);
    EXPECT_EQ(r.status, c.status) << r.message;
    // An empty message marks a case that must read. It returns early because the checks further
    // down are for refusals.
    if (c.message.empty()) {
        EXPECT_TRUE(r.ok()) << r.message;
        EXPECT_TRUE(r.message.empty());
        // The expected value comes straight from nlohmann's parser, so a text listed as Ok must
        // also be one that the parser accepts without throwing.
        EXPECT_EQ(out, Json::parse(c.text));
        return;
    }
    // Searching backwards from position 0 can match only at the start, so this is a prefix test. A
    // case may therefore leave off the end of a long message, as "number -1e309" does.
    EXPECT_EQ(r.message.rfind("doc.json: " + c.message, 0), 0u) << r.message;
    EXPECT_EQ(out, "untouched") << "a failed read leaves the document alone";
}

const TextCase kTexts[] = {
    // Numbers beyond a double make nlohmann throw; beyond a float they cannot be bound anyway.
    {"DoubleOverflow", R"({"a": 1e309})", JsonStatus::NumberOutOfRange,
     "line 1, column 7: number 1e309 is beyond the range of a float"},
    {"NegativeDoubleOverflow", "[0,\n  -1e309]", JsonStatus::NumberOutOfRange,
     "line 2, column 3: number -1e309"},
    {"JustPastDouble", "[2e308]", JsonStatus::NumberOutOfRange, "line 1, column 2: number 2e308"},
    {"PastFloatOnly", "[3.5e38]", JsonStatus::NumberOutOfRange, "line 1, column 2: number 3.5e38"},
    {"LongInteger", "[" + std::string(400, '9') + "]", JsonStatus::NumberOutOfRange,
     "line 1, column 2: number 9999999999999999999999999999999999999999..."},
    {"FractionWithHugeExponent", "[0.0001e99999999999999999999]", JsonStatus::NumberOutOfRange,
     "line 1, column 2"},
    {"LargestFloats", "[3.4e38, -3.4e38, 1e38, 340282346638528859811704183484516925440]",
     JsonStatus::Ok, ""},
    {"TinyNumbersReadAsZero", "[1e-400, -0.000001e-330, 0e999999]", JsonStatus::Ok, ""},
    {"IntegersBeyondInt64", "[18446744073709551615, -9223372036854775809]", JsonStatus::Ok, ""},
    {"NumberLikeTextInStrings", R"({"1e309": "2e308 [[[[ {{{{ \" ]]]"})", JsonStatus::Ok, ""},

    {"Truncated", "{\"objects\": [\n  {\"name\": \"a\"", JsonStatus::Malformed,
     "line 2, column 15: malformed JSON: syntax error"},
    {"Empty", "", JsonStatus::Malformed, "line 1, column 1: malformed JSON: syntax error"},
    {"BrokenUtf8", "[\"\xC3\x28\"]", JsonStatus::Malformed, "line 1, column 4: malformed JSON"},
    {"TrailingGarbage", "{} {}", JsonStatus::Malformed, "line 1, column 4: malformed JSON"},

    {"DeepestAllowed", nested(JsonLimits::kMaxDepth, "1"), JsonStatus::Ok, ""},
    {"TooDeep", "\n" + nested(JsonLimits::kMaxDepth + 1), JsonStatus::TooDeep,
     "line 2, column 97: nested deeper than 96 levels"},
    {"BracketsInStringsDoNotNest", R"(["[[[[", {"{{{{": "]]]]"}])", JsonStatus::Ok, "",
     [] {
         JsonLimits l;
         // One array and one object are exactly two levels, so counting a single bracket from
         // inside the strings would already go over the limit.
         l.maxDepth = 2;
         return l;
     }()},

    // Keys are part of their member: {"a": 1, "b": [true, null]} is five values.
    {"AsManyValuesAsAllowed", R"({"a": 1, "b": [true, null]})", JsonStatus::Ok, "", fewValues(5)},
    {"OneValueTooMany", R"({"a": 1, "b": [true, null, "x"]})", JsonStatus::TooManyValues,
     "line 1, column 28: more than 5 values", fewValues(5)},
    {"ManyEmptyContainers", "[" + std::string(20, '{'), JsonStatus::TooManyValues,
     "line 1, column 6: more than 5 values", fewValues(5)},

    {"LargerThanAllowed", "[1, 2, 3]", JsonStatus::TooLarge, "larger than 8 bytes",
     [] {
         JsonLimits l;
         // The text is 9 bytes, one more than allowed. The size is checked for the text as a
         // whole, so this message carries no line or column.
         l.maxBytes = 8;
         return l;
     }()},
};

INSTANTIATE_TEST_SUITE_P(Texts, JsonTextTest, ::testing::ValuesIn(kTexts), test::CaseName{});

TEST(JsonFileTest, NamesTheFileInEveryRefusal) {
    test::TempDir dir{"rf-json"};
    const std::string good = dir.write("good.json", R"({"a": [1, 2.5, "x"]})");
    const std::string huge = dir.write("huge.json", "{\n\"a\": -1e309}");
    // Valid JSON of 66 bytes, so the 32-byte limit is the one reason to refuse it.
    const std::string big = dir.write("big.json", std::string(64, ' ') + "[]");
    JsonLimits small;
    small.maxBytes = 32;

    Json out;
    EXPECT_TRUE(readJsonFile(good, &out).ok());
    EXPECT_EQ(out["a"][1], 2.5);

    struct Case {
        std::string path;
        JsonStatus status;
        std::string message;
        JsonLimits limits;
    };
    // The last entry opens a directory. Its message is pinned no further than "cannot", while the
    // absent file must say "cannot open".
    const Case cases[] = {
        {huge, JsonStatus::NumberOutOfRange, huge + ": line 2, column 6: number -1e309", {}},
        {big, JsonStatus::TooLarge, big + ": file is larger than 32 bytes", small},
        {dir.file("absent.json"),
         JsonStatus::CannotOpen,
         dir.file("absent.json") + ": cannot open",
         {}},
        {dir.str(), JsonStatus::CannotOpen, dir.str() + ": cannot", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Made afresh for each case, so a document overwritten by one refusal cannot hide or cause
        // a failure in the next.
        Json kept = "kept";
        const JsonReadResult r = readJsonFile(c.path, &kept, c.limits);
        EXPECT_EQ(r.status, c.status) << r.message;
        EXPECT_EQ(r.message.rfind(c.message, 0), 0u) << r.message;
        EXPECT_EQ(kept, "kept");
    }
}

}  // namespace
}  // namespace rf
