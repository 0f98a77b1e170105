#include "gui/startup.h"

#include "data/cornerweighttable.h"
#include "data/log.h"
#include "data/settingsfile.h"
#include "gui/configgui.h"
#include "gui/quorvantdialog.h"
#include "gui/windowflags.h"

#include "d3d9.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

#include <climits>
#include <cstdlib>
#include <memory>

namespace startup {

namespace {

// The page argument as atoi reads it: blanks, a sign, digits up to the first other character;
// values beyond int are clamped instead of being undefined.
int pageFromText(const char* text)
{
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return int(value);
}

bool isPlainFile(const char* path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

bool direct3DAvailable()
{
    IDirect3D9* direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (!direct3D)
        return false;
    direct3D->Release();
    return true;
}

// False when the user left the configuration dialog without OK.
bool confirmConfiguration()
{
    ConfigGUI config(nullptr, "configGUI", true, windowflags::dialog);
    config.exec();
    return !config.cancelled;
}

int runMainDialog(QApplication& application, int argc, char** argv)
{
    const QString code = languageCode();
    // The toolkit's own texts (file and input dialogs, standard buttons) first: a translator
    // installed later is asked first, so ours decides wherever both know a text.
    QTranslator toolkitTranslator;
    if (toolkitTranslator.load("qtbase_" + code,
                               QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&toolkitTranslator);
    QTranslator translator;
    if (translator.load("quorvant_" + code, "."))
        QApplication::installTranslator(&translator);

    auto dialog =
        std::make_unique<QuorvantDialog>(nullptr, "quorvantDialog", false, windowflags::dialog);
    if (const auto start = startLandscapeFromArguments(argc, argv))
        dialog->setStartLandscape(start->name, start->page);
    QObject::connect(dialog.get(), &QDialog::finished, &application, &QCoreApplication::quit);
    dialog->show();
    application.exec();
    // The dialog and every worker of its pages end before the table and the log go.
    dialog.reset();
    return 0;
}

} // namespace

std::optional<StartLandscape> startLandscapeFromArguments(int argc, const char* const* argv)
{
    if (argc != 2 && argc != 3)
        return std::nullopt;
    StartLandscape start;
    start.name = QFile::decodeName(argv[1]);
    if (argc == 3)
        start.page = pageFromText(argv[2]);
    return start;
}

bool configurationMissing()
{
    return !isPlainFile("./enginefiles/config.txt") || !isPlainFile("./guifiles/config.txt");
}

QString languageCode()
{
    SettingsFile file;
    if (!file.open("./guifiles/config.txt", SettingsFile::ModeRead))
        return "en";
    int language = 0;
    file.readInt("language", &language);
    file.close();
    return language == 1 ? "de" : "en";
}

void useProgramFont()
{
    // The forms' fixed places are made for a narrow 8 point face; the system's default face is
    // wider and cuts their texts off. Liberation Sans ships with the program.
    QFont font("Liberation Sans", 8);
    font.setStyleHint(QFont::SansSerif);
    QApplication::setFont(font);
}

int runQuorvant(int argc, char** argv)
{
    // The log stays without its end banner when start-up ends early, as the process ends then.
    auto log = std::make_unique<Log>("quorvant.log");
    gLog = log.get();
    gLog->begin();
    createCornerWeightTable(1000);

    int result = 0;
    {
        // Takes the toolkit's own options out of argc and argv.
        QApplication application(argc, argv);
        useProgramFont();
        if (!direct3DAvailable()) {
            QMessageBox::information(nullptr, "Quorvant",
                                     "Quorvant needs DirectX 9.0c or better!\nPlease install "
                                     "it and try again.");
            log.release();
            return 0;
        }
        if (configurationMissing() && !confirmConfiguration()) {
            log.release();
            return 0;
        }
        result = runMainDialog(application, argc, argv);
    }

    destroyCornerWeightTable();
    log.reset();
    gLog = nullptr;
    return result;
}

} // namespace startup
