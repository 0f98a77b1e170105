/*
 * Writes the log file by opening, appending and closing it on each call under one mutex, so no
 * handle is held between calls. Each line's prefix holds a level tag, the right-aligned source
 * file name, the source line, the date and time, and the current indentation, which enter and
 * leave move. Error lines also reach the innermost ErrorLineCollector of the calling thread, which
 * is kept as a per-thread chain.
 */
#include "data/log.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

// Null until a Log is assigned; FunctionLogger and LOG_MESSAGE dereference it without a check.
Log* gLog = nullptr;

namespace {

// The innermost live collector of this thread; each one keeps a link to the one it hid, so the
// chain unwinds in scope order.
thread_local ErrorLineCollector* threadCollector = nullptr;

constexpr std::string_view lineEnd = "\r\n";

std::string_view levelTag(int level)
{
    switch (level) {
    case 1:
        return "> ";
    case 2:
        return "< ";
    case 4:
        return "F ";
    case 16:
        return "D ";
    case 18:
        return "I ";
    case 20:
        return "W ";
    case 24:
        return "E ";
    case 32:
        return "! ";
    case -1:
        return "A ";
    // Other levels get two spaces, so every prefix keeps the same width.
    default:
        return "  ";
    }
}

std::string_view baseName(std::string_view path)
{
    const size_t separator = path.find_last_of("/\\");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

std::tm localNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// The C library's fixed 24-character form ("Wed Jun 30 21:49:08 1993"), always in English.
std::string bannerDate()
{
    static const char* const weekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::tm t = localNow();
    char text[64];
    std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %d", weekdays[t.tm_wday],
                  months[t.tm_mon], t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, t.tm_year + 1900);
    return text;
}

// With 46 dashes around "Log begins on" and 47 around "Log ends on", both banners come to 132
// characters before the line end: 46 + 1 + 13 + 1 + 24 + 1 + 46.
std::string banner(std::string_view words, int dashes)
{
    const std::string rule(dashes, '-');
    std::string line = rule;
    line += ' ';
    line += words;
    line += ' ';
    line += bannerDate();
    line += ' ';
    line += rule;
    line += lineEnd;
    return line;
}

} // namespace

Log::Log(std::string fileName) : fileName(std::move(fileName))
{
    begin();
}

Log::~Log()
{
    end();
}

void Log::begin()
{
    std::lock_guard lock(mutex);
    if (begun)
        return;
    // Set before the open, so a file that cannot be opened is not tried again until end clears the
    // flag.
    begun = true;
    std::FILE* file = std::fopen(fileName.c_str(), "wb");
    if (!file)
        return;
    const std::string line = banner("Log begins on", 46);
    std::fwrite(line.data(), 1, line.size(), file);
    std::fclose(file);
}

void Log::end()
{
    std::lock_guard lock(mutex);
    if (!begun)
        return;
    std::string text = banner("Log ends on", 47);
    for (int i = 0; i < 4; ++i)
        text += lineEnd;
    appendToFile(text);
    // Cleared after writing, so a later begin truncates the file again.
    begun = false;
}

void Log::message(const char* file, int line, std::string_view text, int level)
{
    // Collected outside the lock and before the level test, so a refused level still reaches the
    // thread's collector.
    ErrorLineCollector::collect(text, level);
    writeMessage(file, line, text, level);
}

void Log::writeMessage(const char* file, int line, std::string_view text, int level)
{
    std::lock_guard lock(mutex);
    // Stored even when the level is refused; this is the location a later leave prints.
    storeSource(file, line);
    if (!accepts(level))
        return;
    appendToFile(buildPrefix(level) + std::string(text) + std::string(lineEnd));
}

void Log::write(std::string_view text)
{
    std::lock_guard lock(mutex);
    appendToFile(text);
}

void Log::hexDump(const char* file, int line, const void* data, unsigned length, int level)
{
    std::lock_guard lock(mutex);
    storeSource(file, line);
    if (!data || !accepts(level))
        return;
    constexpr unsigned bytesPerLine = 20;
    const auto* bytes = static_cast<const unsigned char*>(data);
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    // Each line starts as 20 "-- " columns followed by 20 dots (80 characters) and is then filled
    // byte by byte. So 25 bytes give one full line and a second line with 5 bytes and 15 blank
    // columns.
    for (unsigned start = 0; start < length; start += bytesPerLine) {
        std::string columns;
        for (unsigned k = 0; k < bytesPerLine; ++k)
            columns += "-- ";
        columns.append(bytesPerLine, '.');
        for (unsigned k = 0; k < bytesPerLine && start + k < length; ++k) {
            const unsigned char byte = bytes[start + k];
            columns[3 * k] = digits[byte >> 4];
            columns[3 * k + 1] = digits[byte & 15];
            columns[3 * bytesPerLine + k] = byte >= 32 && byte <= 127 ? char(byte) : '.';
        }
        text += buildPrefix(level) + columns + std::string(lineEnd);
    }
    if (!text.empty())
        appendToFile(text);
}

void Log::enter(const char* file, int line, std::string_view text, int level)
{
    std::lock_guard lock(mutex);
    storeSource(file, line);
    if (!accepts(level))
        return;
    // The indentation deepens only when the line was written, which keeps enter and leave balanced
    // in the file.
    if (appendToFile(buildPrefix(level) + " +- " + std::string(text) + std::string(lineEnd)))
        indent += indentStep;
}

void Log::leave(std::string_view text, int level)
{
    std::lock_guard lock(mutex);
    if (!accepts(level))
        return;
    // Clamped at zero, so a leave without a matching enter cannot make the indentation negative.
    indent = std::max(0, indent - indentStep);
    appendToFile(buildPrefix(level) + " +- " + std::string(text) + std::string(lineEnd));
}

std::string Log::prefix(int level)
{
    std::lock_guard lock(mutex);
    return buildPrefix(level);
}

void Log::storeSource(const char* file, int line)
{
    sourceFile = file ? file : "";
    sourceLine = line;
}

std::string Log::buildPrefix(int level) const
{
    std::string text(levelTag(level));

    const std::string_view name = baseName(sourceFile);
    // Names shorter than 20 characters are padded on the left; longer ones are kept whole and
    // widen the prefix.
    if (name.size() < 20)
        text.append(20 - name.size(), ' ');
    text += name;
    char numbers[64];
    const std::tm t = localNow();
    std::snprintf(numbers, sizeof numbers, "[%04d]%02d/%02d %02d:%02d ", sourceLine, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min);
    text += numbers;

    // With a step of 4, bars fall on columns 1, 5, 9 and so on, under the "+" of each " +- " line
    // that opened that level.
    for (int column = 0; column < indent; ++column)
        text += column % indentStep == 1 ? '|' : ' ';
    return text;
}

bool Log::appendToFile(std::string_view text) const
{
    std::FILE* file = std::fopen(fileName.c_str(), "ab");
    if (!file)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // True only when every byte was written and the close succeeded.
    return std::fclose(file) == 0 && written;
}

FunctionLogger::FunctionLogger(const char* sourceFile, int sourceLine, const char* name)
    : name(name)
{
    gLog->enter(sourceFile, sourceLine, "Enter function: " + this->name, 4);
}

FunctionLogger::~FunctionLogger()
{
    gLog->leave("Exit function: " + name, 4);
}

ErrorLineCollector::ErrorLineCollector() : outer(threadCollector)
{
    threadCollector = this;
}

ErrorLineCollector::~ErrorLineCollector()
{
    threadCollector = outer;
}

void ErrorLineCollector::collect(std::string_view text, int level)
{
    // Only levels 24 and 32 are kept; once a level 32 line arrives, failureLogged stays set.
    if (!threadCollector || (level != 24 && level != 32))
        return;
    threadCollector->lines.emplace_back(text);
    threadCollector->failureLogged = threadCollector->failureLogged || level == 32;
}
