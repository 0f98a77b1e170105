// The landscape manager: lists the landscapes below "./landscapes", previews the selected one and
// creates, duplicates, renames, deletes, exports and imports landscapes. The main dialog builds
// one for each use and reads the chosen name after it has closed.
#pragma once

#include "gui/loadguibase.h"

#include <QString>

#include <optional>

class ZipArchive;

class LoadGUI : public LoadGUIBase
{
    Q_OBJECT

public:
    LoadGUI(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
            Qt::WindowFlags flags = {});

    // The name chosen with Edit; null when the dialog was closed in another way.
    QString selectedLandscape() const { return chosenLandscape; }

public slots:
    void deleteClicked() override;
    void duplicateClicked() override;
    void editClicked() override;
    void exportClicked() override;
    void importClicked() override;
    void landscapeSelected(QListWidgetItem* item) override;
    void newClicked() override;
    void renameClicked() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The selected landscape's name; shows the selection message and gives nothing when there
    // is no selection.
    std::optional<QString> selectedName();
    // A name for a new landscape folder, asked with label and defaultText; nothing when the
    // user cancelled or the name was refused (the refusal is shown).
    std::optional<QString> askNewName(const QString& label, const QString& defaultText);
    void appendAndSelect(const QString& name);
    void clearPreview(const QString& text);
    void inform(const QString& text);
    // False, after telling the user, when the archive unpacks to more than the landscapes' disk
    // can take.
    bool fitsOnDisk(const ZipArchive& archive);
    // False, with a message, for an archive with an entry no landscape holds (a zip bomb).
    bool holdsOnlyLandscapeSizes(const ZipArchive& archive);
    // False, with a message, for an archive whose entries together unpack to more than any
    // landscape (a zip bomb split over many entries that each pass).
    bool holdsLandscapeTotal(const ZipArchive& archive);

    QString chosenLandscape;
};
