// Reader and writer of the tagged settings files: one key per line as <key>value</key>, one
// level of named groups holding numbered elements, CR LF line ends. Reads search for a key's tag
// within the open scope, so keys may be read in any order. Always a local object of its caller.
// A file opened for writing replaces the old one only when it is closed complete
// (AtomicFileWriter).
#pragma once

#include "data/atomicfilewriter.h"

#include <memory>
#include <string>
#include <string_view>

class SettingsFile
{
public:
    enum Mode
    {
        ModeRead = 0,
        ModeWrite = 1,
        ModeClosed = 2,
        ModeReadGroup = 3,
        ModeWriteGroup = 4,
        ModeReadElement = 5,
        ModeWriteElement = 6,
    };

    SettingsFile() = default;
    ~SettingsFile() { close(); }
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    // Closes any open file, then opens path for reading (ModeRead) or writing (ModeWrite).
    bool open(const std::string& path, int mode);
    // Closes the open file; false when written data could not be stored.
    bool close();
    int currentMode() const { return mode; }
    // Why the last open for writing or close failed, in the system's words.
    const std::string& errorText() const { return error; }

    bool writeInt(std::string_view key, int value);
    bool writeFloat(std::string_view key, float value);
    // Fails, writing nothing, for a text containing '<': it would read back as tags.
    bool writeString(std::string_view key, std::string_view text);
    bool writeBool(std::string_view key, bool value);

    // A failed read leaves the variable unchanged.
    bool readInt(std::string_view key, int* value);
    // readInt with the value read limited to lowest .. highest.
    bool readLimitedInt(std::string_view key, int* value, int lowest, int highest);
    bool readFloat(std::string_view key, float* value);
    // Copies at most size - 1 characters up to the next '<' and ends them with NUL.
    bool readString(std::string_view key, char* buffer, int size);
    bool readString(std::string_view key, std::string* text);
    bool readBool(std::string_view key, bool* value);
    // True once a read since the file was opened has given a value or entered a group: a file
    // that opens but holds none of what its reader asks for is told apart from one that does.
    bool anyRead() const { return valueRead; }

    bool writeGroupBegin(std::string_view name);
    bool writeGroupEnd();
    bool writeElementBegin(int index);
    bool writeElementEnd();

    bool readGroupBegin(std::string_view name);
    bool readGroupEnd();
    bool readElementBegin(int index);
    bool readElementEnd();

private:
    bool isReading() const { return mode == ModeRead || mode == ModeReadElement; }
    bool isWriting() const { return mode == ModeWrite || mode == ModeWriteElement; }
    bool findTag(std::string_view tag);
    bool findKey(std::string_view key);
    const char* numberStart();
    bool parseInt(int* value);
    bool writeKeyLine(std::string_view key, std::string_view value);
    bool writeLine(std::string_view line);
    bool storePending();
    bool noteRead(bool read);

    int mode = ModeClosed;
    // The whole input file; positions are offsets into it.
    std::string input;
    size_t position = 0;
    bool valueRead = false;
    std::unique_ptr<AtomicFileWriter> output;
    // Written lines not yet handed to output.
    std::string pending;
    bool outputFailed = false;
    std::string error;
    size_t groupStart = 0;
    size_t outerGroupStart = 0;
    std::string endTag;
    std::string groupName;
    std::string elementName;
};
