/*
 * Implements the mask import dialog's slots on the form's widgets. Each source action (import,
 * invert or reset) changes one of the two source pictures and shows it in its view. It then calls
 * sourcesChanged(), which rebuilds the result: both sources are resampled to the larger width and
 * height and mixed with the chosen operator. OK accepts only when a result exists and clears
 * cancelled first, so the caller sees cancelled false only after an accept.
 */
#include "gui/pages/maskimportgui.h"

#include "gui/guihelpers.h"
#include "gui/helperdialogs.h"
#include "gui/pages/defaultmask.h"
#include "gui/waitcursor.h"

#include <QComboBox>
#include <QLabel>
#include <QPixmap>

#include <algorithm>
#include <new>

namespace {

// Index of the And item in the operator box, selected when the dialog opens; operationOf maps the
// same indices.
constexpr int andItem = 2;

Image::MixOperation operationOf(int item)
{
    switch (item) {
    case 1:
        return Image::MixOperation::Subtract;
    case 2:
        return Image::MixOperation::And;
    case 3:
        return Image::MixOperation::Or;
    case 4:
        return Image::MixOperation::Xor;
    default:
        // Index 0 and any index out of range, such as -1 for a box with no current item, mix by
        // adding.
        return Image::MixOperation::Add;
    }
}

} // namespace

MaskImportGUI::MaskImportGUI(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags,
                             const Image& mask)
    : MaskImportGUIBase(parent, name, modal, flags), source1(mask), source2(defaultMask())
{
    combinationOperator->setCurrentIndex(andItem);
    showPicture(source1, source1View);
    showPicture(source2, source2View);
    sourcesChanged();
}

void MaskImportGUI::showPicture(const Image& picture, QLabel* view)
{
    view->setPixmap(QPixmap::fromImage(GUIHelpers::toQImage(picture)));
}

void MaskImportGUI::source1ImportClicked()
{
    importSource(source1, source1View);
}

void MaskImportGUI::source2ImportClicked()
{
    importSource(source2, source2View);
}

void MaskImportGUI::source1InvertClicked()
{
    invertSource(source1, source1View);
}

void MaskImportGUI::source2InvertClicked()
{
    invertSource(source2, source2View);
}

void MaskImportGUI::source1ResetClicked()
{
    resetSource(source1, source1View);
}

void MaskImportGUI::source2ResetClicked()
{
    resetSource(source2, source2View);
}

void MaskImportGUI::importSource(Image& source, QLabel* view)
{
    Image imported;
    if (!GUIHelpers::openImage(".", imported, this))
        return;
    try {
        // The picture is made grey before it replaces the source, so a conversion that runs out of
        // memory leaves the old source and its view unchanged.
        imported.grayScale();
    } catch (const std::bad_alloc&) {
        HelperDialogs::current().information(this, tr("Not enough memory for this picture!"));
        return;
    }
    source = std::move(imported);
    showPicture(source, view);
    sourcesChanged();
}

void MaskImportGUI::invertSource(Image& source, QLabel* view)
{
    source.negative();
    showPicture(source, view);
    sourcesChanged();
}

void MaskImportGUI::resetSource(Image& source, QLabel* view)
{
    source = defaultMask();
    showPicture(source, view);
    sourcesChanged();
}

void MaskImportGUI::sourcesChanged()
{
    Image combined;
    bool done = false;
    {
        // The cursor's scope ends before the message box, so the box is never shown under the wait
        // cursor.
        WaitCursor waitCursor;
        try {
            done = combine(combined);
        } catch (const std::bad_alloc&) {
            done = false;
        }
    }
    if (!done) {
        HelperDialogs::current().information(
            this, tr("The masks can't be combined: a source is empty or the result would be "
                     "too large."));
        return;
    }
    result = std::move(combined);
    showPicture(result, resultView);
}

bool MaskImportGUI::combine(Image& combined) const
{
    if (!source1.isValid() || !source2.isValid())
        return false;
    // Example: a 64x64 and a 128x32 source both resample to 128x64 before mixing, so neither is
    // cropped.
    const int width = std::max(source1.width(), source2.width());
    const int height = std::max(source1.height(), source2.height());
    combined = source1;
    // Resampling works on this copy, so source2 itself keeps its own size.
    Image second = source2;
    return combined.resample(width, height, Image::ResampleMode::Bicubic) &&
           second.resample(width, height, Image::ResampleMode::Bicubic) &&
           combined.mix(second, operationOf(combinationOperator->currentIndex()));
}

void MaskImportGUI::okClicked()
{
    if (!result.isValid()) {
        HelperDialogs::current().information(this, tr("There is no result mask to take."));
        return;
    }
    cancelled = false;
    accept();
}

void MaskImportGUI::cancelClicked()
{
    reject();
}
