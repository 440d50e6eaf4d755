/*
 * Tests the text side of scenario scripts without an engine: splitting a line into a command and
 * tokens, reading JSON values, parsing member paths and targets, and comparing or printing values.
 * These are free functions that return success and fill output parameters, or else describe the
 * problem in an error string. Most tests walk a table of inputs, and error texts are matched by a
 * fragment only. Targets and comparisons also take a TypeRegistry, which the tests fill with as
 * little as they need.
 */
#include "platform/scenario/ScriptParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/scenario/MemberPath.h"

namespace rf {
namespace {

// --- tokenizer -------------------------------------------------------------------------------

struct TokenCase {
    const char* line;
    std::vector<std::string> tokens;  // unescaped texts
    // Null means the line must tokenize. When it is set, the tokens column is not looked at.
    const char* error = nullptr;      // expected in the error when set
};

class TokenizeTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenizeTest, SplitsAsWritten) {
    const TokenCase& c = GetParam();
    std::vector<ScriptToken> tokens;
    size_t consumed = 0;
    std::string error;
    bool ok = tokenizeArguments(c.line, &tokens, &consumed, &error);
    if (c.error) {
        EXPECT_FALSE(ok);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        return;
    }
    ASSERT_TRUE(ok) << error;
    std::vector<std::string> texts;
    for (const ScriptToken& t : tokens) texts.push_back(t.text);
    EXPECT_EQ(texts, c.tokens);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TokenizeTest,
    ::testing::Values(
        TokenCase{"a b\t c  ", {"a", "b", "c"}},
        TokenCase{"\"FPS Player/Camera\" position", {"FPS Player/Camera", "position"}},
        TokenCase{R"("say \"hi\"\n" x)", {"say \"hi\"\n", "x"}},
        TokenCase{R"("caf\u00e9")", {"caf\xc3\xa9"}},
        TokenCase{"[1, 2, 3] next", {"[1, 2, 3]", "next"}},
        TokenCase{R"(["a ] b", [2]] x)", {R"(["a ] b", [2]])", "x"}},
        TokenCase{R"({"x": 1, "y": 2})", {R"({"x": 1, "y": 2})"}},
        TokenCase{"x # a comment \"unclosed", {"x"}}, TokenCase{"# only a comment", {}},
        TokenCase{"x#y", {"x#y"}}, TokenCase{"\"a # b\" # c", {"a # b"}}, TokenCase{"", {}},
        TokenCase{"\"open", {}, "unterminated string"}, TokenCase{"[1, 2", {}, "unclosed ["},
        TokenCase{"\"FPS Player\":Health x", {"FPS Player:Health", "x"}},
        TokenCase{"[1]x", {}, "expected a space after [1]"},
        TokenCase{R"("bad \q")", {}, "bad escape"}));

TEST(TokenTest, QuotedTokensKeepTheirJsonForValues) {
    std::vector<ScriptToken> tokens;
    size_t consumed = 0;
    std::string error;
    ASSERT_TRUE(tokenizeArguments("\"two words\" 3   # done", &tokens, &consumed, &error));
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_TRUE(tokens[0].quoted);
    // The raw form keeps its quotes so that it can be parsed as a JSON string, while text is what
    // paths and names use.
    EXPECT_EQ(tokens[0].raw, "\"two words\"");
    EXPECT_FALSE(tokens[1].quoted);
    // The quoted token takes 11 characters, then come a space and the "3": 11 + 1 + 1 = 13.
    // Trailing blanks and the comment are left out.
    EXPECT_EQ(consumed, 13u);  // up to the "3": what messages quote as the command
}

TEST(SplitCommandTest, KeepsTheRestOfTheLineRaw) {
    ScriptLine line;
    std::string error;
    // The carriage return at the end is dropped, so scripts with Windows line endings work, while
    // the double space inside the text survives.
    ASSERT_TRUE(splitCommand("  echo   hello  # not a comment \"x\r", &line, &error));
    EXPECT_EQ(line.name, "echo");
    EXPECT_EQ(line.rest, "hello  # not a comment \"x");

    // The same ScriptLine is reused, so a line with only a comment has to clear the name left by
    // "echo". It counts as success with nothing to run.
    ASSERT_TRUE(splitCommand("   # comment", &line, &error));
    EXPECT_TRUE(line.name.empty());
    EXPECT_FALSE(splitCommand("\"quoted\" name", &line, &error));
}

struct ValueCase {
    const char* raw;
    Json expected;
    // When false, the parse must fail and expected is ignored.
    bool ok = true;
};

TEST(ParseJsonTokenTest, TakesJsonValuesOnly) {
    const ValueCase cases[] = {
        {"3", 3},
        {"-2.5", -2.5},
        {"true", true},
        {"null", nullptr},
        {"\"text\"", "text"},
        {"[1, \"a\", [true]]", Json::array({1, "a", Json::array({true})})},
        {"abc", nullptr, false},
        {"1.2.3", nullptr, false},
        {"NaN", nullptr, false},
    };
    for (const ValueCase& c : cases) {
        // The quoted flag stays false even for the "text" row, so the outcome rests on the token's
        // characters alone.
        ScriptToken token{c.raw, c.raw, false};
        Json value;
        std::string error;
        EXPECT_EQ(parseJsonToken(token, &value, &error), c.ok) << c.raw;
        if (c.ok) {
            EXPECT_EQ(value, c.expected) << c.raw;
        } else {
            EXPECT_NE(error.find("not JSON"), std::string::npos) << error;
        }
    }
}

// --- member paths and targets ----------------------------------------------------------------

TEST(MemberPathTest, ParsesNamesAndIndices) {
    MemberPath path;
    std::string error;
    ASSERT_TRUE(parseMemberPath("AllLevels[2].LevelObj.active", &path, &error)) << error;
    // An index is a step of its own: AllLevels, [2], LevelObj and active make four.
    ASSERT_EQ(path.steps.size(), 4u);
    EXPECT_EQ(path.steps[0].name, "AllLevels");
    EXPECT_TRUE(path.steps[1].isIndex);
    EXPECT_EQ(path.steps[1].index, 2u);
    EXPECT_EQ(path.steps[2].name, "LevelObj");
    EXPECT_EQ(path.steps[3].name, "active");

    // The path still holds four steps from before, so a result of three shows that parsing
    // replaces the old steps and does not add to them.
    ASSERT_TRUE(parseMemberPath("grid[1][0]", &path, &error)) << error;
    EXPECT_EQ(path.steps.size(), 3u);

    // A path must start with a name, names may not be empty, and an index must be a whole number
    // that is not negative.
    for (const char* bad : {"", "a..b", ".a", "a.", "[0]", "a[", "a[x]", "a[-1]", "a]", "a[]"}) {
        EXPECT_FALSE(parseMemberPath(bad, &path, &error)) << bad;
        EXPECT_NE(error.find("bad member"), std::string::npos) << error;
    }
}

class Gadget : public Component {};
// A record, not a component, so that "@Part" tests a name the registry knows but a target may not
// use.
struct Part {
    int32_t n = 0;
    static void describe(TypeBuilder<Part>& b) { b.field("n", &Part::n); }
};

TEST(TargetTest, NamesBuiltInsComponentsAndObjects) {
    TypeRegistry registry;
    registry.addComponent<Gadget>("Gadget");
    registry.addRecord<Part>("Part");
    struct Case {
        const char* text;
        TargetSpec::Kind kind;
        const char* objectPath;
        // Null for targets that must parse; otherwise a fragment of the expected message.
        const char* error;
    };
    // Time and Scene are accepted although the registry here holds only Gadget and Part. The
    // object path is filled only when the text names an object and stays empty for "@" targets.
    const Case cases[] = {
        {"@Gadget", TargetSpec::Kind::FirstOfType, "", nullptr},
        {"@Time", TargetSpec::Kind::Time, "", nullptr},
        {"@Scene", TargetSpec::Kind::Scene, "", nullptr},
        {"FPS Player/Camera:Gadget", TargetSpec::Kind::ObjectComponent, "FPS Player/Camera",
         nullptr},
        {"FPS Player/Camera", TargetSpec::Kind::Object, "FPS Player/Camera", nullptr},
        {"@Nope", TargetSpec::Kind::None, "", "unknown component type \"Nope\""},
        {"Root:Nope", TargetSpec::Kind::None, "", "unknown component type \"Nope\""},
        {"@Part", TargetSpec::Kind::None, "", "\"Part\" is not a component type"},
        {":Gadget", TargetSpec::Kind::None, "", "expected path/to/object:Type"},
        {"Root:", TargetSpec::Kind::None, "", "expected path/to/object:Type"},
        {"@", TargetSpec::Kind::None, "", "needs a component type"},
    };
    for (const Case& c : cases) {
        TargetSpec target;
        std::string error;
        bool ok = parseTarget(c.text, registry, &target, &error);
        EXPECT_EQ(ok, c.error == nullptr) << c.text;
        if (!ok) {
            EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
            continue;
        }
        EXPECT_EQ(target.kind, c.kind) << c.text;
        EXPECT_EQ(target.objectPath, c.objectPath) << c.text;
    }
}

// --- comparisons -----------------------------------------------------------------------------

TEST(CompareTest, AppliesTolerancesAndKinds) {
    TypeRegistry registry;
    struct Case {
        Json actual;
        bool angles;
        const char* op;
        Json expected;
        bool holds;
    };
    // Near 1 the tolerance lies between 0.00005, which still counts as equal, and 0.001, which
    // does not. With angles set, 359.99997 is 0.00003 away from 0 around the circle. Arrays need
    // equal lengths and then compare element by element, objects compare their numbers the same
    // way, and a bool never equals a number.
    const Case cases[] = {
        {3, false, "==", 3, true},
        {3, false, "==", 3.00001, true},  // a float on either side brings the tolerance
        {1.00005, false, "==", 1, true},
        {1.001, false, "==", 1, false},
        {1.001, false, "!=", 1, true},
        {359.99997, true, "==", 0, true},  // Euler angles meet around the circle
        {359.99997, false, "==", 0, false},
        {Json::array({1, 2.00001}), false, "==", Json::array({1, 2}), true},
        {Json::array({1, 2}), false, "==", Json::array({1, 2, 3}), false},
        {Json::array({1, 2}), false, "!=", Json::array({1, 3}), true},
        {2, false, "<", 3, true},
        {2, false, "<=", 2.00001, true},
        {2, false, "<", 2.00001, false},  // equal within the tolerance is not less
        {2.5, false, ">=", 2, true},
        {"a", false, "==", "a", true},
        {"a", false, "==", "A", false},
        {true, false, "==", 1, false},
        {nullptr, false, "==", nullptr, true},
        {Json::object({{"coins", 5}}), false, "==", Json::object({{"coins", 5.0}}), true},
    };
    for (const Case& c : cases) {
        MemberValue value;
        value.json = c.actual;
        value.angles = c.angles;
        CompareOp op;
        ASSERT_TRUE(parseCompareOp(c.op, &op));
        // Starts as the wrong answer, so a comparison that never writes its result fails the
        // check.
        bool holds = !c.holds;
        Outcome o = compareValues(registry, value, op, c.expected, &holds);
        ASSERT_TRUE(o.ok()) << o.message;
        EXPECT_EQ(holds, c.holds) << c.actual << " " << c.op << " " << c.expected;
    }
}

TEST(CompareTest, OrderingNeedsNumbers) {
    TypeRegistry registry;
    MemberValue value;
    value.json = "text";
    bool holds = false;
    Outcome o = compareValues(registry, value, CompareOp::Less, 3, &holds);
    // Ordering text is an error in the script, not an expectation that merely does not hold, so
    // holds carries no answer here.
    EXPECT_EQ(o.result, StepResult::Error);
    EXPECT_NE(o.message.find("< compares numbers"), std::string::npos) << o.message;
}

TEST(TidyFloatsTest, PrintsFloatsShortAndLeavesOtherNumbers) {
    // A float widened to double would print as 0.10000000149011612; the tidied value prints the
    // short digits that still identify the float.
    EXPECT_EQ(tidyFloats(Json(0.1f)).dump(), "0.1");
    EXPECT_EQ(tidyFloats(Json::array({1.5f, 1.0f / 60.0f, 7})).dump(), "[1.5,0.016666668,7]");
    EXPECT_EQ(tidyFloats(Json(0.1)).dump(), "0.1");  // a double that is no float stays exact
    // One third as a double has no exact float equivalent, so it must come back unchanged to the
    // last bit.
    EXPECT_EQ(tidyFloats(Json(1.0 / 3.0)).get<double>(), 1.0 / 3.0);
}

}  // namespace
}  // namespace rf
