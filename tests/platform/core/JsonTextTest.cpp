#include "platform/core/JsonText.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Utf8.h"
#include "support/CaseName.h"

namespace rf {
namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Each text as a string value: whether it is well-formed UTF-8, and the JSON text shown for it.
// Where it is well-formed, that text must be dump's own, so dump must not throw on it either.
struct TextCase {
    const char* name;
    std::string text;
    bool wellFormed;
    const char* shown;
};

const TextCase kTexts[] = {
    {"AsciiWithEscapes", "tab\t \"q\" \\ \x01", true, R"("tab\t \"q\" \\ \u0001")"},
    {"TwoThreeAndFourBytes", "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x94\x91", true,
     "\"\xc3\xa9 \xe2\x82\xac \xf0\x9f\x94\x91\""},
    {"LowestThreeByte", "\xe0\xa0\x80", true, "\"\xe0\xa0\x80\""},
    {"LastBeforeTheSurrogates", "\xed\x9f\xbf", true, "\"\xed\x9f\xbf\""},
    {"LowestFourByte", "\xf0\x90\x80\x80", true, "\"\xf0\x90\x80\x80\""},
    {"HighestCodePoint", "\xf4\x8f\xbf\xbf", true, "\"\xf4\x8f\xbf\xbf\""},
    {"StrayContinuation", "a\x80z", false, R"("a\x80z")"},
    {"CutShortAtTheEnd", "caf\xc3", false, R"("caf\xc3")"},
    {"CutShortBeforeAscii", "\xe2\x82z", false, R"("\xe2\x82z")"},
    {"OverlongTwoByte", "\xc0\xaf", false, R"("\xc0\xaf")"},
    {"OverlongThreeByte", "\xe0\x80\xaf", false, R"("\xe0\x80\xaf")"},
    {"Surrogate", "\xed\xa0\x80", false, R"("\xed\xa0\x80")"},
    {"PastTheLastCodePoint", "\xf4\x90\x80\x80", false, R"("\xf4\x90\x80\x80")"},
    {"NoLeadByteAboveF4", "\xf5\x80\x80\x80", false, R"("\xf5\x80\x80\x80")"},
    {"FfAndFe", "\xff\xfe", false, R"("\xff\xfe")"},
    {"TextAroundABadByteKeepsDumpsEscapes", "\xe2\x82\xac\"\xff\n", false,
     "\"\xe2\x82\xac\\\"\\xff\\n\""},
};

class JsonTextCase : public ::testing::TestWithParam<TextCase> {};

TEST_P(JsonTextCase, ShowsTheStringAsDumpWouldOrWithItsBytesEscaped) {
    const TextCase& c = GetParam();
    EXPECT_EQ(isWellFormedUtf8(c.text), c.wellFormed);
    EXPECT_EQ(jsonText(Json(c.text)), c.shown);
    EXPECT_EQ(jsonText(OrderedJson(c.text)), c.shown);
    if (c.wellFormed) {
        EXPECT_EQ(Json(c.text).dump(), c.shown);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, JsonTextCase, ::testing::ValuesIn(kTexts), test::CaseName{});

// The same value with each bad byte written out as the four characters \xNN: dump escapes the
// backslash, which is all that tells its text from jsonText's.
template <class J>
std::string dumpWithEscapesWrittenOut(const J& spelled, int indent) {
    std::string text = spelled.dump(indent);
    for (size_t at; (at = text.find("\\\\x")) != std::string::npos;) text.erase(at, 1);
    return text;
}

TEST(JsonText, ContainersKeepDumpsLayoutAtEveryIndent) {
    const OrderedJson bad = {{"k\xff", {"v\x80", 1, {{"deep", "\xc3"}}}},
                             {"empty", OrderedJson::object()},
                             {"none", OrderedJson::array()},
                             {"n", 2.5}};
    const OrderedJson spelled = {{"k\\xff", {"v\\x80", 1, {{"deep", "\\xc3"}}}},
                                 {"empty", OrderedJson::object()},
                                 {"none", OrderedJson::array()},
                                 {"n", 2.5}};
    for (int indent : {-1, 0, 2, 4}) {
        SCOPED_TRACE(indent);
        EXPECT_EQ(jsonText(bad, indent), dumpWithEscapesWrittenOut(spelled, indent));
    }
    const Json good = {{"a", {1, "two", nullptr}}, {"b", {{"c", "\xe2\x9c\x93"}}}};
    for (int indent : {-1, 0, 2}) EXPECT_EQ(jsonText(good, indent), good.dump(indent));
}

}  // namespace
}  // namespace rf
