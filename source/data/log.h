// The program's one text log ("quorvant.log"), reached through gLog, and the scope object that
// traces function entry and exit. Every operation opens, appends and closes the file, so the log
// is complete at every moment. All operations are safe to call from several threads.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class Log
{
public:
    explicit Log(std::string fileName = "quorvant.log");
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    // Truncates the file and writes the start banner, once.
    virtual void begin();
    // Appends the end banner and four empty lines, once after begin.
    virtual void end();
    // One prefixed line; the source location and the line are written as one step. Error lines
    // also go to the calling thread's ErrorLineCollector.
    void message(const char* sourceFile, int sourceLine, std::string_view text, int level);
    // Appends the text unchanged: no prefix, no line end, no level test.
    virtual void write(std::string_view text);
    // Lines of 20 bytes: hexadecimal columns, then the printable characters.
    virtual void hexDump(const char* sourceFile, int sourceLine, const void* data, unsigned length,
                         int level);
    // " +- " + text, then one indentation step deeper.
    virtual void enter(const char* sourceFile, int sourceLine, std::string_view text, int level);
    // One step shallower, then " +- " + text, with the source location last stored.
    virtual void leave(std::string_view text, int level);
    // The line prefix for the level at this moment.
    virtual std::string prefix(int level);

protected:
    virtual void writeMessage(const char* sourceFile, int sourceLine, std::string_view text,
                              int level);

private:
    bool accepts(int level) const { return (level & levelMask) != 0; }
    void storeSource(const char* file, int line);
    std::string buildPrefix(int level) const;
    bool appendToFile(std::string_view text) const;

    std::mutex mutex;
    const std::string fileName;
    std::string sourceFile;
    int sourceLine = 0;
    int indent = 0;
    const int indentStep = 4;
    const int levelMask = -1;
    bool begun = false;
};

extern Log* gLog;

// Keeps the texts of the error lines (levels 24 and 32) that the log is given on this thread while
// the collector lives, so that a caller can tell the user why a step failed in the log's words.
// A collector made while another lives on the thread takes the lines until it ends. Level 24
// also marks failures that the caller gets over (a missing picture with a stand-in), so only a
// level 32 line sets failureLogged.
class ErrorLineCollector
{
public:
    ErrorLineCollector();
    ~ErrorLineCollector();
    ErrorLineCollector(const ErrorLineCollector&) = delete;
    ErrorLineCollector& operator=(const ErrorLineCollector&) = delete;

    // Hands the line to the thread's collector, when there is one and the level is an error's.
    static void collect(std::string_view text, int level);

    std::vector<std::string> lines;
    bool failureLogged = false;

private:
    ErrorLineCollector* outer;
};

// Writes one log line with the caller's source file and line.
#define LOG_MESSAGE(text, level) gLog->message(__FILE__, __LINE__, (text), (level))

// Traces the enclosing function: "Enter function: " now, "Exit function: " when the scope ends.
class FunctionLogger
{
public:
    FunctionLogger(const char* sourceFile, int sourceLine, const char* name);
    ~FunctionLogger();
    FunctionLogger(const FunctionLogger&) = delete;
    FunctionLogger& operator=(const FunctionLogger&) = delete;

private:
    std::string name;
};

#define FUNCTION_LOGGER(name) FunctionLogger functionLogger(__FILE__, __LINE__, (name))
