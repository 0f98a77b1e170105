/*
 * Exercises the log writer through the file it produces. Each line opens with a one-character
 * level tag, the base name of the source right-aligned in 20 places, the line number in brackets
 * and the date, followed by an indentation that enter and leave grow and shrink. The tests read
 * the file back split at CR LF and skip the begin banner at its top. A log destroyed before
 * reading also leaves an end banner and four empty lines. Further tests cover level 0 as silence,
 * hex dumps, an unopenable path, concurrent writers and per-thread error collectors.
 */
#include "data/log.h"

#include "support/temporarydirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Splits only at CR LF, so a bare LF stays inside a line. The expectation fails when the bytes do
// not end in CR LF, because the trailing piece would otherwise be dropped unseen.
std::vector<std::string> lines(const std::string& bytes)
{
    std::vector<std::string> result;
    size_t start = 0;
    for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        result.push_back(bytes.substr(start, end - start));
    EXPECT_EQ(start, bytes.size()) << "text after the last CR LF";
    return result;
}

const std::string dateTime = R"(\d\d/\d\d \d\d:\d\d )";
// Tag, source name, line number and date before the indentation.
constexpr size_t prefixWidth = 2 + 20 + 6 + 12;

class LogTest : public ::testing::Test
{
protected:
    std::vector<std::string> logLines() { return lines(readFileBytes("quorvant.log")); }

    TemporaryDirectory directory;
};

TEST_F(LogTest, PrefixShowsTagSourceNameLineDateAndText)
{
    struct Case
    {
        int level;
        const char* source;
        int line;
        std::string expectedStart;
    };
    const std::string twentyBlanks(20, ' ');
    const std::vector<Case> cases = {
        {1, "a.cpp", 1, ">                a.cpp[0001]"},
        {2, "a.cpp", 1, "<                a.cpp[0001]"},
        {4, "a.cpp", 1, "F                a.cpp[0001]"},
        {16, "a.cpp", 1, "D                a.cpp[0001]"},
        {18, R"(C:\quorvant\source\engine\terrain.cpp)", 7, "I          terrain.cpp[0007]"},
        {20, "source/engine/sky/sky.cpp", 12345, "W              sky.cpp[12345]"},
        {24, "a.cpp", 1, "E                a.cpp[0001]"},
        {32, "mixed/path\\to/camera.cpp", 40, "!           camera.cpp[0040]"},
        {-1, "", 0, "A " + twentyBlanks + "[0000]"},
        {3, "a.cpp", 1, "                 a.cpp[0001]"},
        {18, "a_very_long_source_file_name.cpp", 2, "I a_very_long_source_file_name.cpp[0002]"},
    };
    Log log;
    for (const Case& c : cases)
        log.message(c.source, c.line, "text", c.level);

    const std::vector<std::string> written = logLines();
    // One extra line for the begin banner at the top of the file.
    ASSERT_EQ(written.size(), cases.size() + 1);
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string& line = written[i + 1];
        SCOPED_TRACE(line);
        EXPECT_EQ(line.substr(0, cases[i].expectedStart.size()), cases[i].expectedStart);
        EXPECT_TRUE(std::regex_match(line.substr(cases[i].expectedStart.size()),
                                     std::regex(dateTime + "text")));
    }
}

TEST_F(LogTest, LevelZeroNeitherWritesNorOpensTheFile)
{
    Log log;
    // Removing the file after the constructor makes the existence check depend only on the four
    // level-0 calls below.
    std::filesystem::remove("quorvant.log");
    log.message("a.cpp", 1, "hidden", 0);
    log.enter("a.cpp", 1, "hidden", 0);
    log.leave("hidden", 0);
    const unsigned char bytes[] = {1, 2, 3};
    log.hexDump("a.cpp", 1, bytes, sizeof bytes, 0);
    EXPECT_FALSE(std::filesystem::exists("quorvant.log"));
}

TEST_F(LogTest, EnterAndLeaveIndentTheLinesBetweenThem)
{
    Log log;
    // FunctionLogger is expected to find the log through gLog, so gLog points at this log for the
    // scope and is reset before the log is destroyed.
    gLog = &log;
    {
        FunctionLogger outer("engine.cpp", 10, "update()");
        log.message("engine.cpp", 11, "first", 18);
        log.enter("module.cpp", 20, "inner", 18);
        log.message("module.cpp", 21, "second", 18);
        log.leave("inner done", 18);
    }
    // A leave with nothing entered still writes its line at depth zero, as the last expected line
    // shows.
    log.leave("unbalanced", 18);
    gLog = nullptr;

    const std::vector<std::string> written = logLines();
    ASSERT_EQ(written.size(), 8u);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"F ", " +- Enter function: update()"},
        {"I ", " |  first"},
        {"I ", " |   +- inner"},
        {"I ", " |   |  second"},
        {"I ", " |   +- inner done"},
        {"F ", " +- Exit function: update()"},
        {"I ", " +- unbalanced"},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        const std::string& line = written[i + 1];
        SCOPED_TRACE(line);
        EXPECT_EQ(line.substr(0, 2), expected[i].first);
        // Columns 28 to 39 follow the 2 tag, 20 name and 6 line-number characters.
        EXPECT_TRUE(std::regex_match(line.substr(28, 12), std::regex(dateTime)));
        EXPECT_EQ(line.substr(prefixWidth), expected[i].second);
    }
    // The exit line carries the source location of the last line written inside the scope.
    EXPECT_EQ(written[6].substr(2, 26), "          module.cpp[0021]");
}

TEST_F(LogTest, BannersAreWrittenOncePerBeginAndEnd)
{
    // Matches a 24-character date of weekday, month, space-padded day, time and year. Both banners
    // then come to 132 characters: 46 + 1 + 14 + 24 + 1 + 46 for the begin line and 47 + 1 + 12 +
    // 24 + 1 + 47 for the end line.
    const std::string date = R"([A-Z][a-z]{2} [A-Z][a-z]{2} [ \d]\d \d\d:\d\d:\d\d \d{4})";
    {
        Log log;
        log.message("a.cpp", 1, "kept", 18);
        log.begin();
        log.end();
        log.end();
    }
    const std::string bytes = readFileBytes("quorvant.log");
    // The regex spans the whole file. A second begin banner from begin() after the first message,
    // or a second end banner from the repeated end() or the destructor, would fail the match.
    EXPECT_TRUE(std::regex_match(bytes, std::regex("-{46} Log begins on " + date + " -{46}\r\n" +
                                                   "I .*kept\r\n" + "-{47} Log ends on " + date +
                                                   " -{47}\r\n\r\n\r\n\r\n\r\n")))
        << bytes;
}

TEST_F(LogTest, HexDumpWritesTwentyBytesPerLine)
{
    std::string data = "Quorvant hex dump of ";
    data += std::string{'\x00', '\x7f', '\x80', '\xff'};
    // 21 text characters plus four bytes at the edges of the printable range: 25 bytes make one
    // full line of 20 and a line of 5.
    ASSERT_EQ(data.size(), 25u);
    Log log;
    log.hexDump("dump.cpp", 3, data.data(), unsigned(data.size()), 16);
    // The zero-length dump and the null-data dump must both write nothing. The count of three
    // lines (banner and two dump lines) checks this.
    log.hexDump("dump.cpp", 4, data.data(), 0, 16);
    log.hexDump("dump.cpp", 5, nullptr, 10, 16);

    const std::vector<std::string> written = logLines();
    ASSERT_EQ(written.size(), 3u);
    std::string dashes, dots;
    for (int i = 0; i < 15; ++i)
        dashes += "-- ", dots += '.';
    EXPECT_EQ(written[1].substr(prefixWidth),
              "51 75 6F 72 76 61 6E 74 20 68 65 78 20 64 75 6D 70 20 6F 66 "
              "Quorvant hex dump of");
    // Each missing byte pads with "-- " in the hex part and "." in the text part. 0x00, 0x80 and
    // 0xFF print as dots while 0x7F is kept, and 60 hex columns plus 20 text columns give the 80
    // checked next.
    EXPECT_EQ(written[2].substr(prefixWidth), "20 00 7F 80 FF " + dashes + " .\x7f.." + dots);
    EXPECT_EQ(written[2].size(), prefixWidth + 80);
}

TEST_F(LogTest, UnopenableFileWritesNothingAndDoesNotThrow)
{
    // The folder does not exist, so opening fails. Every call afterwards must do nothing and must
    // not create the folder.
    Log log("missing-folder/quorvant.log");
    log.message("a.cpp", 1, "lost", 18);
    log.enter("a.cpp", 1, "lost", 18);
    log.leave("lost", 18);
    log.write("lost");
    log.end();
    EXPECT_FALSE(std::filesystem::exists("missing-folder"));
    // An enter line that could not be written leaves the indentation alone.
    EXPECT_EQ(log.prefix(18).size(), prefixWidth);
}

TEST_F(LogTest, ThreadsNeverInterleaveSourceAndLine)
{
    constexpr int threads = 8;
    constexpr int linesPerThread = 200;
    {
        Log log;
        std::vector<std::thread> writers;
        for (int t = 0; t < threads; ++t) {
            writers.emplace_back([&log, t] {
                const std::string source = "thread" + std::to_string(t) + ".cpp";
                for (int i = 0; i < linesPerThread; ++i)
                    log.message(source.c_str(), t, "from thread " + std::to_string(t), 18);
            });
        }
        for (std::thread& writer : writers)
            writer.join();
    }
    const std::vector<std::string> written = logLines();
    // Two banners, since the log was destroyed at the end of the scope, plus the four empty lines
    // after the end banner.
    ASSERT_EQ(written.size(), size_t(threads * linesPerThread + 2 + 4));
    // Thread t writes source thread t, line t and text "from thread t". All three captured digits
    // must agree, so any line mixing parts from two threads fails.
    const std::regex shape("I +thread(\\d)\\.cpp\\[000(\\d)\\]" + dateTime + "from thread (\\d)");
    for (size_t i = 1; i <= size_t(threads * linesPerThread); ++i) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(written[i], match, shape)) << written[i];
        EXPECT_EQ(match[1], match[3]);
        EXPECT_EQ(match[2], match[3]);
    }
}

TEST_F(LogTest, CollectorsKeepTheErrorLinesOfTheirThreadWhileTheyLive)
{
    Log log;
    log.message("a.cpp", 1, "before any collector", 32);
    // A collector keeps the lines of levels 24 and 32 written on its own thread while it lives.
    // The newest collector takes them alone, so outer misses "layer error", and only level 32 sets
    // failureLogged.
    ErrorLineCollector outer;
    log.message("a.cpp", 2, "outer error", 32);
    log.message("a.cpp", 3, "success", 18);
    log.message("a.cpp", 4, "warning", 20);
    {
        ErrorLineCollector inner;
        log.message("a.cpp", 5, "layer error", 24);
        // The thread is joined before the check, so its line is absent from inner only because it
        // came from another thread.
        std::thread([&log] { log.message("b.cpp", 6, "other thread", 32); }).join();
        EXPECT_EQ(inner.lines, std::vector<std::string>{"layer error"});
        EXPECT_FALSE(inner.failureLogged);
    }
    log.message("a.cpp", 7, "outer again", 32);
    EXPECT_EQ(outer.lines, (std::vector<std::string>{"outer error", "outer again"}));
    EXPECT_TRUE(outer.failureLogged);
}

} // namespace
