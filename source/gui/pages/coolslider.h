// The integer slider of the editor pages: a self-drawn graph with a label, a dotted scale, a
// background curve and one or more ordered markers that the user drags or types a value for.
// Owned by its parent widget; GUI thread only.
#pragma once

#include <QLine>
#include <QList>
#include <QString>
#include <QWidget>

#include <vector>

class CoolSlider : public QWidget
{
    Q_OBJECT

public:
    CoolSlider(QWidget* parent = nullptr, const char* name = nullptr);

    // Type 0 is linear, type 1 the slope from 0 to 90 degrees; at least one marker. Takes the
    // widget's current size; no repaint, no signal.
    void setup(int type, const QString& label, int minimum, int maximum, const QString& unit,
               int markerCount);
    // An index outside the markers gives 0.
    int value(int index) const;
    // The title drawn above the graph.
    const QString& label() const { return labelText; }
    int minimum() const { return minValue; }
    int maximum() const { return maxValue; }
    // Sets the marker without limiting the value and pushes the markers on either side so that
    // they stay in order; silent emits nothing.
    void moveMarker(int index, int value, bool silent);
    // The marker values with their unit, joined with "-", as drawn below the graph.
    QString valueText() const;

public slots:
    // Limits the value to the range; the other markers are not pushed.
    void setValue(int index, int value);

signals:
    void valueChanged(int index, int value);
    void valuesChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int graphWidth() const { return graphRight - marginLeft + 1; }
    int graphHeight() const { return graphBottom - marginTop + 1; }
    // Pixels from the graph's left end to the column of the value.
    int columnOffset(float value) const;
    int valueToColumn(int value) const { return marginLeft + columnOffset(float(value)); }
    int columnToValue(int mouseX) const;
    int nearestMarker(int value) const;
    bool validIndex(int index) const { return index >= 0 && index < int(markers.size()); }
    void buildCurve();
    void buildTicks();
    void askForValue(int mouseX);

    int marginLeft = 0;
    int marginTop = 0;
    int graphRight = -1;
    int graphBottom = -1;
    int minValue = 0;
    int maxValue = 0;
    int scaleEnd = 0;
    QString unitText;
    int sliderType = 0;
    QString labelText;
    int markerCount = 0;
    int tickCount = 10;
    std::vector<int> markers;
    int draggedMarker = -1;
    int draggedValue = -1;
    float curveScale = 0.0f;
    float curveEnd = 0.0f;
    // Segment k joins the curve's points at columns k and k + 1.
    QList<QLine> curve;
    QList<QLine> ticks;
};
