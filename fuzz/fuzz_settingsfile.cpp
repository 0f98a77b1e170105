// Feeds arbitrary bytes to the settings reader as a file and reads keys, groups, elements and
// text from it the way the program's readers do.
#include "data/settingsfile.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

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
    int number = 0;
    float fraction = 0;
    bool flag = false;
    char text[16];
    std::string longText;
    file.readInt("width", &number);
    file.readFloat("scale", &fraction);
    file.readString("name", text, sizeof text);
    file.readString("name", &longText);
    if (file.readGroupBegin("rivers")) {
        for (int i = 0; i < 64 && file.readElementBegin(i); ++i) {
            file.readInt("x", &number);
            file.readFloat("amount", &fraction);
            file.readBool("border", &flag);
            file.readElementEnd();
        }
        file.readGroupEnd();
    }
    file.readBool("tileable", &flag);
    return 0;
}
