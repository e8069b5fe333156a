// The trace writer keeps every line valid JSON: values that are not finite become null (named
// once as an error), text that is not UTF-8 becomes U+FFFD.
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Trace.h"
#include "tests/support/Fixture.h"

using engine::Trace;

namespace {

// Gives the trace writer numbers and text that JSON cannot hold, then parses the captured lines
// back, as json::parse throws on a malformed line. The number test also reads the error log, where
// a field is known by its event name and path. Both tests keep an engine alive while they write,
// and close the trace before they read it.
TEST(TraceWriter, NonFiniteNumbersAreWrittenAsNullAndReportedOncePerField) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    hexma::test::LogCapture log;
    engine::Engine eng;
    Trace::captureToMemory();
    for (int i = 0; i < 3; ++i) {
        Trace::line("tick").object("player").point("pos", 1, static_cast<float>(nan), 2).field("speed", inf).close().end();
        Trace::line("noise").field("loudness", -inf).field("t0", 1.5).end();
    }
    Trace::close();
    ASSERT_EQ(Trace::captured().size(), 6u);
    auto tick = nlohmann::json::parse(Trace::captured()[0]);
    EXPECT_EQ(tick["player"]["pos"], nlohmann::json({1.0, nullptr, 2.0}));
    EXPECT_TRUE(tick["player"]["speed"].is_null());
    auto noise = nlohmann::json::parse(Trace::captured()[1]);
    EXPECT_TRUE(noise["loudness"].is_null());
    EXPECT_EQ(noise["t0"], 1.5);
    // Three rounds write nine bad values, three in each, but under only three different paths, so
    // three errors are expected.
    ASSERT_EQ(log.errors.size(), 3u) << "one line per field, however often it happens";
    EXPECT_EQ(log.errors[0], "trace: tick.player.pos is not a finite number (nan); written as null");
    EXPECT_EQ(log.errors[1], "trace: tick.player.speed is not a finite number (inf); written as null");
    EXPECT_EQ(log.errors[2], "trace: noise.loudness is not a finite number (inf); written as null");
}

TEST(TraceWriter, TextThatIsNotUtf8BecomesTheReplacementCharacter) {
    engine::Engine eng;
    Trace::captureToMemory();
    // 0xff can never occur in UTF-8, 0xc3 lacks its second byte because a bracket follows, and ed
    // a0 80 encodes a surrogate. They become one, one and three replacement characters, while the
    // valid two-byte letter and the control character come back unchanged.
    Trace::line("goto_done").field("name", std::string_view("caf\xc3\xa9 \xff\xc3( \xed\xa0\x80 ok\x01")).end();
    Trace::close();
    ASSERT_EQ(Trace::captured().size(), 1u);
    auto line = nlohmann::json::parse(Trace::captured()[0]);
    EXPECT_EQ(line["name"], "caf\xc3\xa9 \xef\xbf\xbd\xef\xbf\xbd( \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd ok\x01");
}

}  // namespace
