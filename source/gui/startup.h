// The program's start-up and shut-down: the log, the corner weight table, the application, the
// Direct3D check, the configuration files, the language and the main dialog with its event loop,
// then everything taken down again. main owns nothing itself; all of it lives in runQuorvant.
#pragma once

#include <QString>

#include <optional>

namespace startup {

struct StartLandscape
{
    QString name;
    int page = 0;
};

// The landscape and page of a command line from which the toolkit has taken its own options:
// a name alone opens page 0, a name and a page that page (read like atoi); any other count
// names no landscape.
std::optional<StartLandscape> startLandscapeFromArguments(int argc, const char* const* argv);

// True when "./enginefiles/config.txt" or "./guifiles/config.txt" is missing or a folder.
bool configurationMissing();

// "de" when "./guifiles/config.txt" holds language 1, else "en".
QString languageCode();

// Makes the font the forms are laid out for the application's font.
void useProgramFont();

// Runs the program and returns its exit code, 0 on every path.
int runQuorvant(int argc, char** argv);

} // namespace startup
