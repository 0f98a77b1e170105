// Feeds arbitrary bytes to the settings reader as a file and reads keys, groups, elements and
// text from it the way the program's readers do: a script file's timed entries, a river file
// through its own reader, and loose keys of every kind.
#include "data/riverelements.h"
#include "data/settingsfile.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

void readLooseKeys(SettingsFile& file)
{
    int number = 0;
    float fraction = 0;
    bool flag = false;
    char text[16];
    std::string longText;
    file.readInt("width", &number);
    file.readLimitedInt("time", &number, 0, 23);
    file.readFloat("scale", &fraction);
    file.readString("name", text, sizeof text);
    file.readString("name", &longText);
    file.readBool("tileable", &flag);
}

void readScript(SettingsFile& file)
{
    if (!file.readGroupBegin("script"))
        return;
    for (int i = 0; i < 64 && file.readElementBegin(i); ++i) {
        float time = 0;
        std::string method;
        file.readFloat("time", &time);
        file.readString("method", &method);
        file.readElementEnd();
    }
    file.readGroupEnd();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/quorvant-fuzz-settings-" + std::to_string(getpid());
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    SettingsFile file;
    if (!file.open(path, SettingsFile::ModeRead))
        return 0;
    readLooseKeys(file);
    readScript(file);
    readLooseKeys(file);
    file.close();

    RiverElements rivers(32);
    rivers.read(path);
    std::remove(path.c_str());
    return 0;
}
