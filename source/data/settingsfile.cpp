/*
 * Writes and reads the tagged settings format. Writing builds lines in pending and hands them to
 * the AtomicFileWriter once 65536 bytes have gathered; close flushes and commits. Reading loads
 * the whole file into input and moves position through it. readGroupBegin and readElementBegin
 * narrow the search by setting groupStart and endTag, and their End calls restore the outer scope.
 * The mode field both decides which calls are allowed and records how deep the open group and
 * element are, so begin and end calls must pair up in order.
 */
#include "data/settingsfile.h"

#include "data/wholefile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <iterator>

namespace {

constexpr std::string_view lineEnd = "\r\n";
constexpr size_t pendingLimit = 65536;

std::string openTag(std::string_view name)
{
    return "<" + std::string(name) + ">";
}

std::string closeTag(std::string_view name)
{
    return "</" + std::string(name) + ">";
}

} // namespace

bool SettingsFile::open(const std::string& path, int newMode)
{
    // Reopening first flushes and commits anything written before, and resets all read state.
    close();
    // Any other mode leaves the object closed.
    if (newMode != ModeRead && newMode != ModeWrite)
        return false;
    mode = newMode;
    if (mode == ModeRead) {
        if (const std::optional<std::vector<uint8_t>> bytes = readWholeFile(path)) {
            input.assign(bytes->begin(), bytes->end());
            return true;
        }
        input.clear();
        return false;
    }
    // error is cleared only when writing starts; a failed read open keeps the earlier text.
    error.clear();
    output = std::make_unique<AtomicFileWriter>(path);
    // On failure output is dropped, so later writes return false at writeLine's check.
    outputFailed = !output->open();
    if (outputFailed) {
        error = output->errorText();
        output.reset();
    }
    return !outputFailed;
}

bool SettingsFile::storePending()
{
    // Once a write has failed, no more bytes are handed on and the flag stays set until close;
    // pending is emptied either way.
    outputFailed = outputFailed || !output->write(pending.data(), pending.size());
    pending.clear();
    return !outputFailed;
}

bool SettingsFile::close()
{
    // A write that failed earlier makes close skip the commit and return false.
    bool stored = !outputFailed;
    if (output) {
        stored = stored && storePending() && output->commit();
        // The reason is copied before the reset below, so errorText still has it afterwards.
        if (!stored)
            error = output->errorText();
        output.reset();
    }
    // Everything but error is reset, so the next open starts from the top of a fresh scope.
    pending.clear();
    mode = ModeClosed;
    input.clear();
    valueRead = false;
    position = groupStart = outerGroupStart = 0;
    outputFailed = false;
    endTag.clear();
    groupName.clear();
    elementName.clear();
    return stored;
}

bool SettingsFile::writeLine(std::string_view line)
{
    if (!output || outputFailed)
        return false;
    pending += line;
    // Most calls only append; pending goes to the writer once it holds 65536 bytes or more.
    return pending.size() < pendingLimit || storePending();
}

bool SettingsFile::writeKeyLine(std::string_view key, std::string_view value)
{
    // Keys are written at top level or inside an element, never directly in a group.
    if (!isWriting())
        return false;
    return writeLine(openTag(key) + std::string(value) + closeTag(key) + std::string(lineEnd));
}

bool SettingsFile::writeInt(std::string_view key, int value)
{
    // A 32-bit int needs at most 11 characters (-2147483648).
    char text[16];
    const auto result = std::to_chars(std::begin(text), std::end(text), value);
    return writeKeyLine(key, std::string_view(text, result.ptr - text));
}

bool SettingsFile::writeFloat(std::string_view key, float value)
{
    // printf's "%g": six significant digits, shortest form, independent of the locale.
    char text[32];
    // For example 0.02f is written as 0.02 and 1234567 as 1.23457e+06.
    const auto result = std::to_chars(std::begin(text), std::end(text), double(value),
                                      std::chars_format::general, 6);
    return writeKeyLine(key, std::string_view(text, result.ptr - text));
}

bool SettingsFile::writeString(std::string_view key, std::string_view text)
{
    if (text.find('<') != std::string_view::npos)
        return false;
    return writeKeyLine(key, text);
}

bool SettingsFile::writeBool(std::string_view key, bool value)
{
    return writeKeyLine(key, value ? "1" : "0");
}

bool SettingsFile::writeGroupBegin(std::string_view name)
{
    if (mode != ModeWrite)
        return false;
    // Only one group may be open, and only from top level; a second begin without an end fails.
    mode = ModeWriteGroup;
    groupName = name;
    return writeLine(openTag(name) + std::string(lineEnd));
}

bool SettingsFile::writeGroupEnd()
{
    if (mode != ModeWriteGroup)
        return false;
    mode = ModeWrite;
    // The mode returns to top level even when the line could not be stored.
    const bool written = writeLine(closeTag(groupName) + std::string(lineEnd));
    groupName.clear();
    return written;
}

bool SettingsFile::writeElementBegin(int index)
{
    if (mode != ModeWriteGroup)
        return false;
    mode = ModeWriteElement;
    // Elements are named by their number: index 3 writes <3> and later </3>.
    elementName = std::to_string(index);
    return writeLine(openTag(elementName) + std::string(lineEnd));
}

bool SettingsFile::writeElementEnd()
{
    if (mode != ModeWriteElement)
        return false;
    mode = ModeWriteGroup;
    return writeLine(closeTag(elementName) + std::string(lineEnd));
}

// Searches forward from the read position to the end of the scope (the end of the file, or the
// open group's or element's end tag), then once from the scope's start up to where it began.
// Every tag starts with '<', so the characters between two '<' can be passed over at once.
bool SettingsFile::findTag(std::string_view tag)
{
    if (mode != ModeRead && mode != ModeReadGroup && mode != ModeReadElement)
        return false;
    // At top level nothing bounds the search; inside a group or element it stops at endTag, the
    // scope's close tag.
    const bool bounded = mode != ModeRead && !endTag.empty();
    const size_t start = position;
    bool wrapped = false;
    // wrap restarts the search once at the scope's start; a second end of scope means the tag is
    // absent.
    auto wrap = [&] {
        if (wrapped)
            return false;
        wrapped = true;
        position = groupStart;
        return true;
    };
    auto matchesAt = [&](size_t at, std::string_view text) {
        return input.compare(at, text.size(), text) == 0;
    };

    while (true) {
        const void* found = position < input.size()
                                ? std::memchr(input.data() + position, '<', input.size() - position)
                                : nullptr;
        const size_t next = found ? static_cast<const char*>(found) - input.data() : input.size();
        // After wrapping, reaching the point where the search began means the whole scope has been
        // seen.
        if (wrapped && next >= start)
            return false;
        if (!found) {
            position = input.size();
            if (!wrap())
                return false;
            continue;
        }
        // position moves past the '<' so the next pass does not find the same '<' again.
        position = next + 1;
        if (bounded && matchesAt(next, endTag)) {
            if (!wrap())
                return false;
            continue;
        }
        // Compare the rest of the tag; the first mismatching character is consumed.
        size_t matched = 1;
        // matched starts at 1 because memchr has already matched the tag's '<'.
        while (matched < tag.size() && position < input.size() && input[position] == tag[matched]) {
            ++position;
            ++matched;
        }
        // position is now just past the tag's '>', where its value starts: for <x>12</x> it points
        // at '1'.
        if (matched == tag.size())
            return true;
        if (position < input.size())
            ++position;
    }
}

bool SettingsFile::findKey(std::string_view key)
{
    // Keys are read at top level or inside an element, never directly in a group.
    return isReading() && findTag(openTag(key));
}

// Passes over white space, then points past a leading '+', which from_chars does not take.
const char* SettingsFile::numberStart()
{
    while (position < input.size() && std::isspace(static_cast<unsigned char>(input[position])))
        ++position;
    const char* first = input.data() + position;
    return position < input.size() && *first == '+' ? first + 1 : first;
}

bool SettingsFile::parseInt(int* value)
{
    const char* first = numberStart();
    const char* last = input.data() + input.size();
    int parsed = 0;
    // For " +42</x>" this gives 42 and leaves position at '<'; a number beyond int's range fails
    // with value unchanged.
    const auto result = std::from_chars(first, last, parsed);
    if (result.ec != std::errc())
        return false;
    position = result.ptr - input.data();
    *value = parsed;
    return true;
}

bool SettingsFile::noteRead(bool read)
{
    // Once any read has succeeded, anyRead stays true until close.
    valueRead = valueRead || read;
    return read;
}

bool SettingsFile::readInt(std::string_view key, int* value)
{
    return noteRead(findKey(key) && parseInt(value));
}

bool SettingsFile::readLimitedInt(std::string_view key, int* value, int lowest, int highest)
{
    if (!readInt(key, value))
        return false;
    *value = std::clamp(*value, lowest, highest);
    return true;
}

bool SettingsFile::readFloat(std::string_view key, float* value)
{
    if (!findKey(key))
        return false;
    const char* first = numberStart();
    const char* last = input.data() + input.size();
    // Only decimal notation: from_chars alone would also accept "inf" and "nan".
    const char* digits = first != last && *first == '-' ? first + 1 : first;
    // A leading '-' must be followed by a digit or '.', so "-inf" fails here too, while "2.5e3"
    // and "-.5" pass this check.
    if (digits == last || !(std::isdigit(static_cast<unsigned char>(*digits)) || *digits == '.'))
        return false;
    float parsed = 0;
    // Values beyond float's range fail with an out-of-range error and leave value unchanged.
    const auto result = std::from_chars(first, last, parsed, std::chars_format::general);
    if (result.ec != std::errc())
        return false;
    position = result.ptr - input.data();
    *value = parsed;
    return noteRead(true);
}

bool SettingsFile::readString(std::string_view key, char* buffer, int size)
{
    if (size < 1 || !findKey(key))
        return false;
    // The value runs to the next '<', the start of the key's close tag, or to the end of the file.
    const size_t end = std::min(input.find('<', position), input.size());
    // Longer values are cut: size 8 takes the first 7 characters, and the rest stays unread.
    const size_t length = std::min(end - position, size_t(size - 1));
    input.copy(buffer, length, position);
    buffer[length] = '\0';
    position += length;
    // The '<' is skipped only when the whole value fit in the buffer.
    if (position < input.size() && input[position] == '<')
        ++position;
    return noteRead(true);
}

bool SettingsFile::readString(std::string_view key, std::string* text)
{
    if (!findKey(key))
        return false;
    const size_t end = std::min(input.find('<', position), input.size());
    // Here the whole value is taken, and position moves past the '<' that ends it, or to the end
    // of the file when none follows.
    text->assign(input, position, end - position);
    position = std::min(end + 1, input.size());
    return noteRead(true);
}

bool SettingsFile::readBool(std::string_view key, bool* value)
{
    int number = 0;
    // Only 0 and 1 are accepted; 2 or "true" leave value as it was.
    if (!findKey(key) || !parseInt(&number) || (number != 0 && number != 1))
        return false;
    *value = number == 1;
    return noteRead(true);
}

bool SettingsFile::readGroupBegin(std::string_view name)
{
    // Groups are opened only at top level; findTag wraps, so a group is found wherever it lies in
    // the file.
    if (mode != ModeRead || !findTag(openTag(name)))
        return false;
    // The group's scope starts just after its open tag; later searches wrap back to here instead
    // of to the file's start.
    groupStart = position;
    endTag = closeTag(name);
    groupName = name;
    mode = ModeReadGroup;
    return noteRead(true);
}

bool SettingsFile::readGroupEnd()
{
    if (mode != ModeReadGroup)
        return false;
    // Leaving the scope first keeps the close tag searched for from being taken as the scope's end
    // and causing a wrap.
    mode = ModeRead;
    endTag.clear();
    if (!findTag(closeTag(groupName)))
        return false;
    // Back at top level, later searches wrap to the file's start.
    groupStart = 0;
    groupName.clear();
    return true;
}

bool SettingsFile::readElementBegin(int index)
{
    const std::string name = std::to_string(index);
    if (mode != ModeReadGroup || !findTag(openTag(name)))
        return false;
    // Only one level is saved: the group's start waits in outerGroupStart until readElementEnd.
    outerGroupStart = groupStart;
    groupStart = position;
    // Key searches now stop at the element's close tag, e.g. </3>, and wrap to the element's
    // start.
    endTag = closeTag(name);
    elementName = name;
    mode = ModeReadElement;
    return true;
}

bool SettingsFile::readElementEnd()
{
    if (mode != ModeReadElement)
        return false;
    mode = ModeReadGroup;
    // While the element's close tag is searched for, searches still wrap to the element's start,
    // since groupStart is restored only afterwards.
    endTag = closeTag(groupName);
    if (!findTag(closeTag(elementName)))
        return false;
    elementName.clear();
    groupStart = outerGroupStart;
    return true;
}
