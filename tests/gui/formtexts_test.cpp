// Every text of the program's forms shows whole, in English and in German, in the program's font:
// each label, button, check box, radio button and group box title fits the place the form gives
// it, and so does the title the editor pages give each of their sliders.
#include "gui/configguibase.h"
#include "gui/infoguibase.h"
#include "gui/keys3dmode.h"
#include "gui/loadguibase.h"
#include "gui/pages/cloudsgui.h"
#include "gui/pages/coolslider.h"
#include "gui/pages/enviromentgui.h"
#include "gui/pages/objectsgui.h"
#include "gui/pages/texturegui.h"
#include "gui/pages/topografiegui.h"
#include "gui/pages/watergui.h"
#include "gui/previewfullscreenbase.h"
#include "gui/previewguibase.h"
#include "gui/quorvantdialogbase.h"
#include "gui/startup.h"
#include "recordinghost.h"
#include "scripteddialogs.h"
#include "support/temporarydirectory.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QTranslator>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace {

// A form under test: a name for failure messages and a factory that builds a fresh instance.
struct Form
{
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
};

template <typename Dialog> Form form(const char* name)
{
    return {name, [] { return std::make_unique<Dialog>(); }};
}

// Each form is built only when checked, so the texts come out in whatever language is installed at
// that moment.
const Form forms[] = {
    form<Keys3DMode>("key help"),
    form<InfoGUIBase>("about"),
    form<ConfigGUIBase>("configuration"),
    form<LoadGUIBase>("landscape manager"),
    form<QuorvantDialogBase>("main dialog"),
    form<PreviewGUIBase>("3D page"),
    form<PreviewFullscreenBase>("full screen"),
    form<ObjectsGUIBase>("objects page"),
    form<TextureGUIBase>("texture page"),
    form<WaterGUIBase>("water page"),
    form<EnviromentGUIBase>("environment page"),
    form<TopografieGUIBase>("topography page"),
    form<CloudsGUIBase>("clouds page"),
};

// Drops the & that marks a shortcut key but keeps an escaped one. "&File" becomes "File", and "A
// && B" becomes "A & B" by way of the \x01 placeholder.
QString withoutMnemonics(QString text)
{
    return text.replace("&&", "\x01").remove('&').replace('\x01', '&');
}

// What of the widget's text does not show; empty when all of it does.
std::string clipped(const QWidget* widget)
{
    // The font metrics are taken after polishing, from the widget's own font.
    const QFontMetrics metrics = widget->fontMetrics();
    const auto describe = [&](const QString& text, QSize needed, QSize available) {
        if (needed.width() <= available.width() && needed.height() <= available.height())
            return std::string();
        return widget->objectName().toStdString() + " \"" + text.toStdString() + "\" needs " +
               std::to_string(needed.width()) + " x " + std::to_string(needed.height()) + ", has " +
               std::to_string(available.width()) + " x " + std::to_string(available.height());
    };
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        // Rich text is laid out by a document and not by these metrics, so it is skipped, as are
        // empty labels.
        if (label->text().isEmpty() || Qt::mightBeRichText(label->text()))
            return {};
        const QRect room = label->contentsRect();
        // Word wrap is passed in, so a wrapped label is measured by its wrapped height rather than
        // one long line.
        const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        return describe(label->text(), metrics.boundingRect(room, flags, label->text()).size(),
                        room.size());
    }
    if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        // The style's contents rectangle leaves out the button's frame and margins, which is the
        // room the text really has.
        const QRect room =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const QString text = withoutMnemonics(button->text());
        return describe(text, QSize(metrics.horizontalAdvance(text), metrics.height()),
                        room.size());
    }
    if (qobject_cast<const QCheckBox*>(widget) || qobject_cast<const QRadioButton*>(widget)) {
        const auto* button = static_cast<const QAbstractButton*>(widget);
        // The size hint covers the indicator and the text, so it is compared with the size the
        // layout gave the widget.
        return describe(button->text(), button->sizeHint(), button->size());
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
        // The title sits inside the frame, a few pixels in from either side.
        const QString title = withoutMnemonics(group->title());
        // Height 0 means only the title's width is checked against the box.
        return describe(title, QSize(metrics.horizontalAdvance(title) + 16, 0), group->size());
    }
    return {};
}

// A page sets up its sliders, titles included, when it is shown.
template <typename Page> void expectEverySliderTitleShows(const char* language, const char* name)
{
    // The recording host and the scripted dialogs stand in for the rest of the program. Any
    // message box the page raises while loading is collected in dialogs.messages.
    RecordingHost host;
    const ScriptedDialogs dialogs;
    Page page(host);
    page.setLandscapePath("./landscapes/Texts");
    page.show();
    for (const CoolSlider* slider : page.template findChildren<CoolSlider*>()) {
        // The title's room: the graph's width, as the slider draws it.
        const int room = slider->width() - 9;
        // Slider titles are measured in an 8-point courier font, not the program font.
        const int needed = QFontMetrics(QFont("courier", 8)).horizontalAdvance(slider->label());
        EXPECT_LE(needed, room) << language << ", " << name << ", "
                                << slider->objectName().toStdString() << " \""
                                << slider->label().toStdString() << "\"";
    }
    page.hide();
    // An empty joined list means the page loaded the landscape without showing any message.
    EXPECT_EQ(dialogs.messages.join("; ").toStdString(), "") << name;
}

void expectEveryTextShows(const char* language)
{
    for (const Form& entry : forms) {
        const std::unique_ptr<QWidget> form = entry.make();
        form->ensurePolished();
        for (QWidget* widget : form->findChildren<QWidget*>()) {
            widget->ensurePolished();
            EXPECT_EQ(clipped(widget), "") << language << ", " << entry.name;
        }
    }
    const TemporaryDirectory directory;
    // Paths are relative, so the landscape folder lies inside the temporary directory made just
    // above.
    std::filesystem::create_directories("landscapes/Texts");
    expectEverySliderTitleShows<TopografieGUI>(language, "topography page");
    expectEverySliderTitleShows<WaterGUI>(language, "water page");
    expectEverySliderTitleShows<TextureGUI>(language, "texture page");
    expectEverySliderTitleShows<ObjectsGUI>(language, "objects page");
    expectEverySliderTitleShows<CloudsGUI>(language, "clouds page");
    expectEverySliderTitleShows<EnviromentGUI>(language, "environment page");
}

class FormTextsTest : public testing::Test
{
protected:
    // The program font is set for every test and then replaced by a default font, so the other
    // tests measure with the usual font.
    FormTextsTest() { startup::useProgramFont(); }
    ~FormTextsTest() override { QApplication::setFont(QFont()); }
};

TEST_F(FormTextsTest, EveryTextShowsWholeInEnglish)
{
    expectEveryTextShows("English");
}

TEST_F(FormTextsTest, EveryTextShowsWholeInGerman)
{
    QTranslator german;
    // The translator is installed before any form is built, so every form comes up in German.
    ASSERT_TRUE(german.load(QUORVANT_TRANSLATION));
    QApplication::installTranslator(&german);
    expectEveryTextShows("German");
    QApplication::removeTranslator(&german);
}

// The help pages each language names lie in the run directory, and the German ones have the
// English ones' sections, steps, list entries and key rows.
TEST(HelpPagesTest, EachLanguageNamesPagesThatAreShipped)
{
    // The help pages are looked up beside the translation file.
    const QString runDirectory = QFileInfo(QUORVANT_TRANSLATION).absolutePath() + "/";
    QTranslator german;
    ASSERT_TRUE(german.load(QUORVANT_TRANSLATION));
    for (const char* english : {"manual_e.html", "tutorial_e.html"}) {
        // The German page name is the translation of the English file name. It must exist and
        // differ from the English name.
        const QString page = german.translate("QuorvantDialog", english);
        ASSERT_FALSE(page.isEmpty()) << english;
        EXPECT_NE(page, english);
        for (const QString& name : {QString(english), page})
            ASSERT_TRUE(QFileInfo(runDirectory + name).isFile()) << name.toStdString();
        // Tags are counted in the decoded text, so one page with a missing section, step or key
        // row shows up as a different count.
        const auto count = [&](const QString& name, const char* tag) {
            QFile file(runDirectory + name);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            return QString::fromUtf8(file.readAll()).count(tag);
        };
        for (const char* tag : {"<h2>", "<li>", "<tr>", "<b>", "<code>"})
            EXPECT_EQ(count(page, tag), count(english, tag)) << english << " " << tag;
    }
}

// Messages whose texts the pages and the manager put together themselves.
TEST(MessageTextsTest, SaveReadAndImportFailuresHaveGermanTexts)
{
    QTranslator german;
    ASSERT_TRUE(german.load(QUORVANT_TRANSLATION));
    const std::pair<const char*, const char*> messages[] = {
        {"SaveReport", "Can't save the landscape!\nThese files could not be written:\n%1"},
        {"PageFrame", "The settings file \"%1\" cannot be read."},
        {"PageFrame", "The page shows the values of the landscape's engine files."},
        {"PageFrame", "The page shows its default values."},
        {"LoadGUI", "Can't import the archive!\nIts entry \"%1\" unpacks to %2 MB from %3 KB, far "
                    "more than any file of a landscape. Nothing was imported."},
    };
    // A missing translation gives an empty string from QTranslator::translate, and the check
    // against the source text catches an entry left in English.
    for (const auto& [context, text] : messages) {
        const QString translated = german.translate(context, text);
        EXPECT_FALSE(translated.isEmpty()) << text;
        EXPECT_NE(translated, text);
    }
}

// The load-problem box counts the log lines it leaves out, with German plural forms.
TEST(MessageTextsTest, LeftOutLogLinesAreCountedInGerman)
{
    QTranslator german;
    ASSERT_TRUE(german.load(QUORVANT_TRANSLATION));
    // The n argument picks the plural form, singular for 1 and plural for 50.
    EXPECT_EQ(german.translate("PreviewGUI", "… and %n more", nullptr, 1),
              "… und %n weitere Zeile");
    EXPECT_EQ(german.translate("PreviewGUI", "… and %n more", nullptr, 50),
              "… und %n weitere Zeilen");
}

// The tutorial leads a newcomer through the program's own menus and buttons, in the words the
// program shows in that language, and says what appears only in expert mode.
TEST(HelpPagesTest, TheTutorialNamesTheMenusAndButtonsAsTheyAre)
{
    const QString runDirectory = QFileInfo(QUORVANT_TRANSLATION).absolutePath() + "/";
    QTranslator german;
    ASSERT_TRUE(german.load(QUORVANT_TRANSLATION));
    struct Text
    {
        const char* context;
        const char* source;
    };
    const Text texts[] = {
        {"QuorvantDialog", "&File"},
        {"QuorvantDialog", "&Manage landscapes"},
        {"QuorvantDialog", "&Config"},
        {"LoadGUIBase", "New"},
        {"LoadGUIBase", "Edit"},
        {"ConfigGUIBase", "Expert mode: Shows all functions"},
        {"TopografieGUIBase", "Improve current terrain"},
        {"WaterGUIBase", "Rivers"},
    };
    // A null translator stands for English, where each text is its source string.
    for (const QTranslator* translator :
         std::initializer_list<const QTranslator*>{nullptr, &german}) {
        const QString name = translator ? translator->translate("QuorvantDialog", "tutorial_e.html")
                                        : QString("tutorial_e.html");
        QFile file(runDirectory + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        // simplified collapses line breaks and runs of spaces, so a menu name broken across HTML
        // lines still matches.
        const QString page = QString::fromUtf8(file.readAll()).simplified();
        for (const Text& text : texts) {
            // The shortcut ampersands are removed, because the page shows the names as the program
            // displays them.
            const QString shown = withoutMnemonics(
                translator ? translator->translate(text.context, text.source) : text.source);
            EXPECT_TRUE(page.contains("<b>" + shown + "</b>"))
                << name.toStdString() << ": " << shown.toStdString();
        }
        // Landscapes are made in the program, not as folders by hand.
        EXPECT_FALSE(page.contains("landscapes/")) << name.toStdString();
    }
}

} // namespace
