/*
 * Tests ValueParser's text conversions and the error lines it traces. TraceCapture points the
 * global trace sink at a vector for the scope that declares it, so a test can compare format
 * errors as exact strings.
 */
#include <string>
#include <vector>

#include "WuiTestSupport.h"
#include "wui/Trace.h"
#include "wui/ValueParser.h"

using namespace wui;

namespace {
// A global is used because the sink is a plain function with no context argument; TraceCapture
// sets it before installing Capture.
std::vector<std::string>* g_lines = nullptr;
void Capture(const std::string& s) { g_lines->push_back(s); }

struct TraceCapture {
    std::vector<std::string> lines;
    TraceCapture()
    {
        g_lines = &lines;
        SetTraceSink(&Capture);
    }
    // Removes the sink before the captured vector is destroyed, so Capture never writes through a
    // dangling g_lines.
    ~TraceCapture() { SetTraceSink(nullptr); }
};
} // namespace

TEST(ValueParser, NumbersBooleansAndTokens)
{
    const ValueParser& v = ValueParser::Instance();
    // Leading digits are read and trailing text is ignored; text that is not a number gives 0,
    // leading blanks are skipped, and an overflow clamps to the int maximum.
    EXPECT_EQ(v.ToInt("12px"), 12);
    EXPECT_EQ(v.ToInt("abc"), 0);
    EXPECT_EQ(v.ToInt("  -7"), -7);
    EXPECT_EQ(v.ToInt("99999999999"), 2147483647);
    EXPECT_FLOAT_EQ(v.ToFloat("0.5"), 0.5f);
    for (const char* t : {"true", "TRUE", "True"})
        EXPECT_TRUE(v.ToBool(t)) << t;
    // Only "true" in any letter case counts as true; "1", "yes", the empty string and "truex" all
    // read as false.
    for (const char* t : {"1", "yes", "", "truex"})
        EXPECT_FALSE(v.ToBool(t)) << t;
    // Commas, semicolons, blanks, dashes and dots all split the text, and empty pieces are
    // dropped.
    EXPECT_EQ(v.ToList("a, b;;c  -d.e"), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
}

TEST(ValueParser, ColoursPointsRectsAndTheirErrors)
{
    const ValueParser& v = ValueParser::Instance();
    TraceCapture trace;
    const Color red = MakeColor(255, 0, 0);
    for (const char* t : {"#0000FF", "255,0,0", "255;0;0", "255 0 0", "511,256,0"})
        EXPECT_EQ(v.ToColor(t), red) << t;
    EXPECT_EQ(v.ToColor("#FF0000"), MakeColor(0, 0, 255));
    EXPECT_EQ(v.ToColor("#FFFFFFFF"), NoColor);
    EXPECT_TRUE(trace.lines.empty());
    // Two components are an error: the result is 0 and exactly one trace line is written.
    EXPECT_EQ(v.ToColor("255,0"), 0u);
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"RGB format error\n"}));
    // The dash splits tokens here too, so "-10,20" reads as 10 and 20.
    EXPECT_EQ(v.ToPoint("-10,20"), Point(10, 20));
    EXPECT_EQ(v.ToPoint("1,2,3"), Point(0, 0));
    EXPECT_EQ(trace.lines.back(), "Point format error \n");
    // "3 x 4" gives three tokens, so the size is rejected and its width is 0.
    EXPECT_EQ(v.ToSize("3 x 4").width, 0);  // "x" is a third token
    EXPECT_EQ(v.ToRect("1,2,3,4"), Rect(1, 2, 3, 4));
    // An oversized coordinate clamps to CoordinateLimit.
    EXPECT_EQ(v.ToRect("0 0 99999999999 5").width, ValueParser::CoordinateLimit);
    EXPECT_EQ(v.ToRect("1,2,3"), Rect());
    EXPECT_EQ(trace.lines.back(), "rect format error\n");
}

TEST(ValueParser, QuotedPairs)
{
    const ValueParser& v = ValueParser::Instance();
    struct Case {
        const char* text;
        std::vector<std::pair<std::string, std::string>> pairs;
    } cases[] = {
        {"title='Chat  room' visible='true'", {{"title", "Chat room"}, {"visible", "true"}}},
        {"visible=true", {}},                              // unquoted: read as keys, dropped
        {"url='a=b'", {{"url", "a b"}}},                   // "=" inside a value becomes a blank
        {"k='first' k='second'", {{"k", "first"}}},        // the first occurrence wins
        {"k='never closed", {}},
        {"a=''", {{"a", ""}}},
    };
    // The pairs are compared in the map's iteration order.
    for (const auto& c : cases) {
        AttributeMap m = v.ToPairs(c.text);
        std::vector<std::pair<std::string, std::string>> got(m.begin(), m.end());
        EXPECT_EQ(got, c.pairs) << c.text;
    }
    WindowDescription d = v.ToWindowDescription(
        "title='Two  words' visible='false' position='1,2,300,200' showCaption='FALSE' other='x'");
    EXPECT_EQ(d.GetTitle(), "Two words");
    EXPECT_FALSE(d.IsVisible());
    EXPECT_FALSE(d.GetShowCaption());
    EXPECT_EQ(d.GetPosition(), Rect(1, 2, 300, 200));
    EXPECT_FALSE(d.GetClientSizeFlag());
    // An unquoted value is dropped, so the title falls back to the default.
    EXPECT_EQ(v.ToWindowDescription("title=Bare").GetTitle(), "Untitled WidgetUI Window");
}
