/*
 * Draws the slider and handles its input. setup takes the widget's current size, computes the
 * margins, the scale end and the curve scale, resets the markers and prebuilds the background
 * curve and the tick lines, so painting only maps values to columns. Input comes through an event
 * filter on the widget itself. A left press picks the nearest marker, a drag moves it without
 * signals, and the release moves it once more with signals; a right release asks for a value in a
 * dialog. Linear sliders map values proportionally. Slope sliders map 0 to 90 degrees through a
 * tangent, so steep angles crowd toward the right end.
 */
#include "gui/pages/coolslider.h"

#include <QEvent>
#include <QInputDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Added to the graph width so the logarithm in buildCurve and the divisions of the slope mapping
// never see zero.
constexpr float epsilon = 0.00001f;
// Angles above this go straight to the graph's right end, before the tangent runs off toward its
// pole at 90 degrees.
constexpr float fullSlope = 89.99999f;

// The values of setup's type argument.
enum SliderType
{
    linearType = 0,
    slopeType = 1
};

struct Colours
{
    QColor text, marker, axis, tick;
};

// The disabled colours are paler versions of the enabled ones.
Colours coloursFor(bool enabled)
{
    if (enabled)
        return {QColor(0, 0, 0), QColor(200, 0, 0), QColor(100, 100, 100), QColor(150, 150, 150)};
    return {QColor(150, 150, 150), QColor(250, 150, 150), QColor(175, 175, 175),
            QColor(200, 200, 200)};
}

} // namespace

CoolSlider::CoolSlider(QWidget* parent, const char* name) : QWidget(parent)
{
    setObjectName(name);
    // paintEvent covers the whole widget with its buffer, so the background need not be erased
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::SizeHorCursor);
    // The right button asks for a value: no context menu of a parent may take its press.
    setContextMenuPolicy(Qt::PreventContextMenu);
    // The widget filters its own events, so mouse input is handled in eventFilter.
    installEventFilter(this);
}

void CoolSlider::setup(int type, const QString& label, int minimum, int maximum,
                       const QString& unit, int count)
{
    sliderType = type;
    labelText = label;
    // A slope slider always spans 0..90, whatever range is passed.
    minValue = type == slopeType ? 0 : minimum;
    maxValue = type == slopeType ? 90 : maximum;
    unitText = unit;
    markerCount = std::max(1, count);
    // Rounds the maximum up to a multiple of ten for the scale: 95 gives 100, 8 gives 10, 5000
    // stays 5000. The scale always starts at 0, whatever the minimum.
    scaleEnd = maxValue % 10 == 0 ? maxValue : maxValue - maxValue % 10 + 10;
    // The margins come from the current size, so the graph fits only if setup runs after the
    // widget has been given its size.
    marginLeft = 5;
    graphRight = width() - 5;
    marginTop = 15;
    graphBottom = height() - 15;
    const long double w = graphWidth();
    const long double h = graphHeight();
    // For a slope curve, with d = w + epsilon, the rise at column c is curveScale·(d·ln d − c −
    // d·ln(d − c)). That is 0 at column 0 and about h at the last column w − 1, where ln(d − c) ≈
    // ln 1 = 0. curveScale is chosen to give that height.
    if (sliderType == slopeType) {
        const long double d = w + static_cast<long double>(epsilon);
        const long double end = d * std::log(d);
        curveEnd = float(end);
        curveScale = float(h / (end - w));
    } else {
        // A linear curve climbs h pixels over w columns, a straight diagonal.
        curveScale = float(h / w);
    }
    // Every marker starts at half the span, e.g. a range of 1..100 gives 49.
    markers.assign(size_t(markerCount), (maxValue - minValue) / 2);
    buildCurve();
    buildTicks();
}

int CoolSlider::value(int index) const
{
    return validIndex(index) ? markers[size_t(index)] : 0;
}

void CoolSlider::setValue(int index, int value)
{
    if (!validIndex(index))
        return;
    // Clamping to max(minValue, maxValue) keeps std::clamp's bounds in order even if the maximum
    // lies below the minimum. Both signals are emitted even when the value does not change.
    value = std::clamp(value, minValue, std::max(minValue, maxValue));
    markers[size_t(index)] = value;
    update();
    emit valueChanged(index, value);
    emit valuesChanged();
}

// Keeps the markers in non-decreasing order. For example, markers {10, 40, 70} with index 1 moved
// to 80 become {10, 80, 80}, and the pushed marker gets its own valueChanged.
void CoolSlider::moveMarker(int index, int value, bool silent)
{
    if (!validIndex(index))
        return;
    markers[size_t(index)] = value;
    if (!silent)
        emit valueChanged(index, value);
    // The markers below the moved one first, then those above it, each in increasing order.
    for (int j = 0; j < int(markers.size()); ++j) {
        const int other = markers[size_t(j)];
        if (!(j < index && other > value) && !(j > index && other < value))
            continue;
        markers[size_t(j)] = value;
        if (!silent)
            emit valueChanged(j, value);
    }
    update();
    if (!silent)
        emit valuesChanged();
}

// For example, markers {20, 60} with unit "%" give "20%-60%".
QString CoolSlider::valueText() const
{
    QStringList texts;
    for (int marker : markers)
        texts << QString("%1").arg(marker) + unitText;
    return texts.join("-");
}

// The linear case reduces to w·value / scaleEnd, since curveScale is h / w: with w 170 and
// scaleEnd 100, value 50 lies 85 pixels in.
int CoolSlider::columnOffset(float value) const
{
    const int w = graphWidth();
    if (sliderType != slopeType) {
        if (scaleEnd == 0)
            return 0;
        return int(float(graphHeight()) * value / float(scaleEnd) / curveScale);
    }
    if (value > fullSlope)
        return w;
    // Degrees to radians, then the inverse of the slope mapping in columnToValue: a column px
    // gives tan = curveScale·px / (w + epsilon − px).
    const float g = std::tan(value * 6.2831855f * 0.0027777778f) / curveScale;
    return int((float(w) + epsilon) * g / (g + 1.0f));
}

// The pointer is clamped into the graph before mapping, and the result is clamped into the value
// range.
int CoolSlider::columnToValue(int mouseX) const
{
    const int w = graphWidth();
    const float px = float(std::clamp(mouseX - marginLeft, 0, std::max(0, w)));
    float value = 0.0f;
    if (sliderType != slopeType) {
        value = px * curveScale * float(scaleEnd) / float(graphHeight());
    } else {
        // The last column is read as 90 directly, so the division below never nears zero.
        if (px > float(w) - 1.0f - epsilon)
            return 90;
        value = std::atan(curveScale * px / (float(w) + epsilon - px)) * 360.0f * 0.15915494f;
    }
    return int(std::clamp(value, float(minValue), float(std::max(minValue, maxValue))));
}

// Ties go to the marker below the value. For stacked markers {30, 30}, pointing at 10 picks index
// 0 and pointing at 50 picks index 1, so a drag can pull stacked markers apart in either
// direction.
int CoolSlider::nearestMarker(int value) const
{
    int pick = 0;
    // Larger than any distance within the range, so the first marker always takes the lead.
    int bestDistance = 2 * (maxValue - minValue);
    for (int i = 0; i < int(markers.size()); ++i) {
        const int difference = markers[size_t(i)] - value;
        const int distance = std::abs(difference);
        if (distance < bestDistance || (distance == bestDistance && difference < 0)) {
            pick = i;
            bestDistance = distance;
        }
    }
    return pick;
}

// One point per column gives w − 1 segments; segment k starts at column marginLeft + k, and
// paintEvent indexes it that way.
void CoolSlider::buildCurve()
{
    const int w = graphWidth();
    const int h = graphHeight();
    const float d = float(w) + epsilon;
    QList<QPoint> points;
    for (int i = 0; i < w; ++i) {
        const float c = float(i);
        const float rise = sliderType == slopeType
                               ? curveScale * (curveEnd - (c + d * std::log(d - c)))
                               : c * curveScale;
        points << QPoint(marginLeft + i, marginTop + int(float(h) - rise));
    }
    curve.clear();
    for (int k = 0; k + 1 < int(points.size()); ++k)
        curve << QLine(points[k], points[k + 1]);
}

void CoolSlider::buildTicks()
{
    // Ten dotted lines at 0, scaleEnd/10 and so on up to 9·scaleEnd/10, with none at the end. A
    // scale ending at 100 gets lines at 0, 10, …, 90.
    const float step = float(scaleEnd) / float(tickCount);
    ticks.clear();
    for (int i = 0; i < tickCount; ++i) {
        const int column = marginLeft + columnOffset(float(i) * step);
        ticks << QLine(column, marginTop, column, graphBottom);
    }
}

bool CoolSlider::eventFilter(QObject* watched, QEvent* event)
{
    // Before setup there are no markers, and events pass on unhandled.
    if (watched != this || markers.empty())
        return QWidget::eventFilter(watched, event);
    const auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (!mouse)
        return false;
    const int mouseX = int(mouse->position().x());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // The right press is consumed so that the dialog opens on the release.
        if (mouse->button() == Qt::RightButton)
            return true;
        if (mouse->button() != Qt::LeftButton)
            return false;
        draggedMarker = nearestMarker(columnToValue(mouseX));
        // The start value is kept so that paintEvent can draw a grey line there during the drag.
        draggedValue = markers[size_t(draggedMarker)];
        return true;
    case QEvent::MouseMove:
        // Only a pure left-button drag with no modifiers, started by a press, moves a marker.
        if (mouse->buttons() != Qt::LeftButton || mouse->modifiers() != Qt::NoModifier ||
            draggedMarker == -1)
            return false;
        // Silent, so listeners hear nothing until the release.
        moveMarker(draggedMarker, columnToValue(mouseX), true);
        return true;
    case QEvent::MouseButtonRelease:
        if (mouse->button() == Qt::LeftButton) {
            if (draggedMarker >= 0) {
                const int index = draggedMarker;
                // Cleared before the final move so that the repaint no longer draws the start
                // line.
                draggedMarker = -1;
                draggedValue = -1;
                // Re-applies the marker's current value with signals: listeners get valueChanged
                // for this marker and one valuesChanged. Neighbours pushed during the drag are
                // already in order, so they get no valueChanged of their own.
                moveMarker(index, markers[size_t(index)], false);
            }
            return true;
        }
        if (mouse->button() == Qt::RightButton) {
            askForValue(mouseX);
            return true;
        }
        return false;
    default:
        return false;
    }
}

// The modal dialog limits the typed value to the range. The nearest marker takes the value and
// pushes the others like a drag.
void CoolSlider::askForValue(int mouseX)
{
    const int index = nearestMarker(columnToValue(mouseX));
    QInputDialog dialog(this);
    dialog.setObjectName("SliderInput");
    dialog.setWindowTitle(tr("Quorvant"));
    dialog.setLabelText(tr("New value?"));
    dialog.setInputMode(QInputDialog::IntInput);
    dialog.setIntRange(minValue, maxValue);
    dialog.setIntStep(1);
    dialog.setIntValue(markers[size_t(index)]);
    if (dialog.exec() == QDialog::Accepted)
        moveMarker(index, dialog.intValue(), false);
}

void CoolSlider::paintEvent(QPaintEvent*)
{
    const Colours colours = coloursFor(isEnabled());
    // Draws into an off-screen buffer first and copies it onto the widget at the end.
    QPixmap buffer(size());
    buffer.fill(palette().color(backgroundRole()));
    QPainter painter(&buffer);

    painter.setPen(QPen(colours.tick, 1, Qt::DotLine));
    painter.drawLines(ticks);
    painter.setPen(QPen(colours.axis, 1));
    painter.drawLine(marginLeft, graphBottom, graphRight, graphBottom);
    painter.drawLine(marginLeft, graphBottom, marginLeft, marginTop);
    painter.setPen(QPen(colours.text, 1));
    painter.drawLines(curve);
    // The grey line marks where the dragged marker started.
    if (draggedMarker != -1) {
        painter.setPen(QPen(colours.tick, 1));
        const int column = valueToColumn(draggedValue);
        painter.drawLine(column, marginTop, column, graphBottom);
    }

    // Each marker gets a red line, and the curve between two neighbouring markers is redrawn
    // thicker. With marginLeft 5, markers at columns 50 and 80 take segments 45 to 74; the count
    // is clipped so it never runs past the curve.
    for (size_t i = 0; i < markers.size(); ++i) {
        const int column = valueToColumn(markers[i]);
        painter.setPen(QPen(colours.marker, 1));
        painter.drawLine(column, marginTop, column, graphBottom);
        if (i + 1 == markers.size())
            continue;
        const int nextColumn = valueToColumn(markers[i + 1]);
        const int first = std::max(0, column - marginLeft);
        const int count = std::min(nextColumn - column, int(curve.size()) - first);
        if (nextColumn == column || count <= 0)
            continue;
        painter.setPen(QPen(colours.marker, 2));
        painter.drawLines(curve.mid(first, count));
    }

    QFont font("courier", 8);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    painter.setFont(font);
    painter.setPen(colours.text);
    const int w = graphWidth();
    painter.drawText(QRect(marginLeft, 0, w, marginTop), Qt::AlignCenter, labelText);
    painter.drawText(QRect(marginLeft, graphBottom, w, height() - graphBottom), Qt::AlignCenter,
                     valueText());
    painter.end();

    QPainter(this).drawPixmap(0, 0, buffer);
}
