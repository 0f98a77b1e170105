// The mask import dialog: combines two grey source pictures with one operator into a new mask for
// a ground texture or an object. The caller runs it modally, then reads cancelled and, when it is
// false, takes result; the dialog writes no file. It owns its three pictures.
#pragma once

#include "data/image.h"
#include "gui/pages/maskimportguibase.h"

class MaskImportGUI : public MaskImportGUIBase
{
    Q_OBJECT

public:
    // The mask is only copied.
    MaskImportGUI(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags,
                  const Image& mask);

    bool cancelled = true;
    Image source1;
    Image source2;
    Image result;

public slots:
    void cancelClicked() override;
    void okClicked() override;
    void source1ImportClicked() override;
    void source1InvertClicked() override;
    void source1ResetClicked() override;
    void source2ImportClicked() override;
    void source2InvertClicked() override;
    void source2ResetClicked() override;
    // Recomputes the result; when the sources cannot be combined it says so and keeps the
    // result it had.
    void sourcesChanged() override;

private:
    void importSource(Image& source, QLabel* view);
    void invertSource(Image& source, QLabel* view);
    void resetSource(Image& source, QLabel* view);
    // False when a picture was empty or too large to make.
    bool combine(Image& combined) const;
    static void showPicture(const Image& picture, QLabel* view);
};
