/*
 * Checks CoolSlider, a graph with one or more value markers, through these steps. It covers how a
 * mouse column maps to a value and a value to a drawn column, for the linear type 0 and the slope
 * type 1. It also checks how moving one marker pushes the others to keep them in order, which
 * signals each kind of change emits, and what the right-click input dialog and the drawing show.
 * Each test builds a 209 x 59 slider through Slider and sends events straight to the widget, so
 * each event is handled before sendEvent returns. valueChanged carries a marker index and a value.
 */
#include "gui/pages/coolslider.h"
#include "windowscript.h"

#include <QApplication>
#include <QImage>
#include <QInputDialog>
#include <QMouseEvent>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <vector>

namespace {

// 209 x 59 pixels: a graph of 200 columns and 30 rows, from column 5 and row 15.
constexpr int graphLeft = 5;
// A row inside the graph rows 15 to 44, where a marker shows as a single column of its colour.
constexpr int markerRow = 25;

// Sizes the widget before setup so the graph gets its 200 columns. markers defaults to one and the
// unit to none.
struct Slider
{
    explicit Slider(int type, int minimum, int maximum, int markers = 1, QString unit = {})
    {
        slider.resize(209, 59);
        slider.setup(type, "Height", minimum, maximum, unit, markers);
    }
    CoolSlider slider{nullptr, "slider"};
};

void sendMouse(QWidget& widget, QEvent::Type type, int x, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    // Height 30 lies inside the graph; only x varies.
    const QPointF position(x, 30);
    QMouseEvent event(type, position, widget.mapToGlobal(position), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// Press, one move with the left button held, and release, all at the target column after the
// press.
void drag(QWidget& widget, int fromX, int toX)
{
    sendMouse(widget, QEvent::MouseButtonPress, fromX, Qt::LeftButton, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseMove, toX, Qt::NoButton, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonRelease, toX, Qt::LeftButton, Qt::NoButton);
}

std::vector<int> values(const CoolSlider& slider, int count)
{
    std::vector<int> result;
    for (int i = 0; i < count; ++i)
        result.push_back(slider.value(i));
    return result;
}

using Emitted = std::vector<std::pair<int, int>>;

// Turns each recorded valueChanged into a pair of marker index and value, in the order emitted.
Emitted emitted(const QSignalSpy& spy)
{
    Emitted result;
    for (const QList<QVariant>& arguments : spy)
        result.emplace_back(arguments[0].toInt(), arguments[1].toInt());
    return result;
}

// The columns of the marker colour in one row of the drawn slider.
std::vector<int> columnsOf(CoolSlider& slider, QColor colour)
{
    // grab renders the widget as it paints. Only exact matches of the colour count.
    const QImage picture = slider.grab().toImage();
    std::vector<int> columns;
    for (int x = 0; x < picture.width(); ++x)
        if (picture.pixelColor(x, markerRow) == colour)
            columns.push_back(x);
    return columns;
}

struct MappingCase
{
    int type, minimum, maximum, mouseX, expected;
};

TEST(CoolSlider, DraggingToAColumnGivesItsValue)
{
    // Linear over 0..1000: 200 columns give 5 per column, so column 40 is 200. Over 100..10000 the
    // scale still starts at 0, so column 100 is 100 × 50 = 5000 and column 0 is raised to the
    // minimum 100. The slope type ignores the given range, runs from 0 to 90, and climbs steeply
    // near its right end.
    const std::vector<MappingCase> cases = {
        {0, 0, 1000, graphLeft + 40, 200},
        {0, 0, 1000, graphLeft + 200, 1000},
        {0, 0, 1000, 400, 1000},         // right of the graph
        {0, 0, 1000, 0, 0},              // left of the graph
        {0, 100, 10000, graphLeft, 100}, // the scale starts at 0, the value at the minimum
        {0, 100, 10000, graphLeft + 100, 5000},
        {0, 0, 95, graphLeft + 200, 95}, // the scale ends at 100
        {1, 0, 1000, graphLeft, 0},      // a slope slider always runs from 0 to 90
        {1, 0, 1000, graphLeft + 150, 5},
        {1, 0, 1000, graphLeft + 193, 43},
        {1, 0, 1000, graphLeft + 198, 73},
        {1, 0, 1000, graphLeft + 199, 90}, // the last column
        {1, 0, 1000, 300, 90},
    };
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " x " << c.mouseX);
        Slider s(c.type, c.minimum, c.maximum);
        // The press at the middle column grabs the single marker, and the move then sets its
        // value.
        drag(s.slider, graphLeft + 100, c.mouseX);
        EXPECT_EQ(s.slider.value(0), c.expected);
    }
}

struct ColumnCase
{
    int type, minimum, maximum, value, column;
};

TEST(CoolSlider, DrawsEachMarkerAtTheColumnOfItsValue)
{
    // The reverse mapping: 200 of 0..1000 is drawn at column 40, and 100 of 0..10000 at column 2.
    // Slope values 45 and 90 are drawn at columns 193 and 200, only seven columns apart.
    const std::vector<ColumnCase> cases = {
        {0, 0, 1000, 200, graphLeft + 40}, {0, 100, 10000, 100, graphLeft + 2},
        {1, 0, 90, 0, graphLeft},          {1, 0, 90, 9, graphLeft + 163},
        {1, 0, 90, 45, graphLeft + 193},   {1, 0, 90, 90, graphLeft + 200},
    };
    for (const ColumnCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " value " << c.value);
        Slider s(c.type, c.minimum, c.maximum);
        s.slider.setValue(0, c.value);
        EXPECT_EQ(columnsOf(s.slider, QColor(200, 0, 0)), std::vector<int>{c.column});
    }
}

TEST(CoolSlider, SetupLimitsTheRangeAndCentresTheMarkers)
{
    Slider linear(0, 100, 10000, 2);
    EXPECT_EQ(linear.slider.minimum(), 100);
    EXPECT_EQ(linear.slider.maximum(), 10000);
    // Both markers of the 100..10000 slider start at 4950, which is (10000 − 100) / 2.
    EXPECT_EQ(values(linear.slider, 2), (std::vector<int>{4950, 4950}));
    // Type 1 replaces the range 5..1000 with 0..90 and starts its marker at 45.
    Slider slope(1, 5, 1000, 0); // at least one marker
    EXPECT_EQ(slope.slider.minimum(), 0);
    EXPECT_EQ(slope.slider.maximum(), 90);
    EXPECT_EQ(slope.slider.value(0), 45);
    EXPECT_EQ(slope.slider.value(1), 0);
}

TEST(CoolSlider, AClickBesideEqualMarkersPullsTheOneOnThatSide)
{
    // Range 0..100 over 200 columns: two columns per value.
    struct TieCase
    {
        int pressValue;
        std::vector<int> expected;
    };
    // Both markers sit at 50. A click at value 40 pulls the lower one, and a click at 60 pulls the
    // upper one.
    for (const TieCase& c : {TieCase{40, {40, 50}}, TieCase{60, {50, 60}}}) {
        Slider s(0, 0, 100, 2);
        s.slider.setValue(0, 50);
        s.slider.setValue(1, 50);
        // Press and release at the same column; each value sits at column 2 × value.
        drag(s.slider, graphLeft + 2 * c.pressValue, graphLeft + 2 * c.pressValue);
        EXPECT_EQ(values(s.slider, 2), c.expected);
    }
}

TEST(CoolSlider, ADragPushesSilentlyAndTheReleaseEmitsOnlyForTheDraggedMarker)
{
    Slider s(0, 0, 100, 2);
    s.slider.setValue(0, 20);
    s.slider.setValue(1, 60);
    QSignalSpy changed(&s.slider, &CoolSlider::valueChanged);
    QSignalSpy allChanged(&s.slider, &CoolSlider::valuesChanged);

    // Column 40 is value 20, so marker 0 is picked. Moving to column 160, value 80, also pushes
    // marker 1 from 60 to 80, with no signal during the drag.
    sendMouse(s.slider, QEvent::MouseButtonPress, graphLeft + 40, Qt::LeftButton, Qt::LeftButton);
    sendMouse(s.slider, QEvent::MouseMove, graphLeft + 160, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(values(s.slider, 2), (std::vector<int>{80, 80}));
    EXPECT_EQ(changed.count(), 0);
    // Moves with another button or a modifier do not drag.
    QMouseEvent shifted(QEvent::MouseMove, QPointF(graphLeft + 20, 30), QPointF(), Qt::NoButton,
                        Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(&s.slider, &shifted);
    sendMouse(s.slider, QEvent::MouseMove, graphLeft + 20, Qt::NoButton,
              Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(values(s.slider, 2), (std::vector<int>{80, 80}));
    sendMouse(s.slider, QEvent::MouseButtonRelease, graphLeft + 160, Qt::LeftButton, Qt::NoButton);

    // The release emits valueChanged only for marker 0, although marker 1 moved too, and
    // valuesChanged once.
    EXPECT_EQ(emitted(changed), (Emitted{{0, 80}}));
    EXPECT_EQ(allChanged.count(), 1);
}

TEST(CoolSlider, MovingAMarkerPushesTheOthersInOrder)
{
    Slider s(0, 0, 100, 4);
    const std::vector<int> start = {10, 20, 30, 40};
    for (int i = 0; i < 4; ++i)
        s.slider.setValue(i, start[size_t(i)]);
    QSignalSpy changed(&s.slider, &CoolSlider::valueChanged);
    QSignalSpy allChanged(&s.slider, &CoolSlider::valuesChanged);

    // Moving marker 1 to 35 pushes marker 2 up from 30 to 35, while marker 3 at 40 stays.
    s.slider.moveMarker(1, 35, false);
    EXPECT_EQ(values(s.slider, 4), (std::vector<int>{10, 35, 35, 40}));
    // Moving marker 2 down to 5 pushes markers 0 and 1 down to 5.
    s.slider.moveMarker(2, 5, false);
    EXPECT_EQ(values(s.slider, 4), (std::vector<int>{5, 5, 5, 40}));
    s.slider.moveMarker(3, 500, true); // not limited, and silent
    EXPECT_EQ(s.slider.value(3), 500);

    // The moved marker is reported first, then each pushed marker in index order. valuesChanged
    // fires once per move that is not silent.
    EXPECT_EQ(emitted(changed), (Emitted{{1, 35}, {2, 35}, {2, 5}, {0, 5}, {1, 5}}));
    EXPECT_EQ(allChanged.count(), 2);
}

TEST(CoolSlider, SetValueLimitsTheValueAndPushesNothing)
{
    Slider s(0, 0, 100, 2);
    s.slider.setValue(1, 60);
    QSignalSpy changed(&s.slider, &CoolSlider::valueChanged);
    QSignalSpy allChanged(&s.slider, &CoolSlider::valuesChanged);
    // The value is limited to 0..100 but not pushed, so marker 0 ends above marker 1. Each change
    // emits both signals, and the missing marker 2 emits nothing.
    s.slider.setValue(0, 500);
    s.slider.setValue(1, -3);
    s.slider.setValue(2, 10); // no such marker
    EXPECT_EQ(values(s.slider, 2), (std::vector<int>{100, 0}));
    EXPECT_EQ(emitted(changed), (Emitted{{0, 100}, {1, 0}}));
    EXPECT_EQ(allChanged.count(), 2);
}

TEST(CoolSlider, TheInputDialogSetsThePickedMarkerAndPushesTheOthers)
{
    Slider s(0, 0, 100, 2);
    s.slider.setValue(0, 20);
    s.slider.setValue(1, 60);
    QSignalSpy changed(&s.slider, &CoolSlider::valueChanged);
    QSignalSpy allChanged(&s.slider, &CoolSlider::valuesChanged);

    QString name, title, label;
    int shownValue = -1, lowest = -1, highest = -1;
    WindowScript script;
    // The first modal answer records what the dialog shows and types 90; the second cancels. They
    // are used in order, one per right click.
    script.answerModal([&](QWidget* window) {
        auto* dialog = qobject_cast<QInputDialog*>(window);
        ASSERT_NE(dialog, nullptr);
        name = dialog->objectName();
        title = dialog->windowTitle();
        label = dialog->labelText();
        shownValue = dialog->intValue();
        lowest = dialog->intMinimum();
        highest = dialog->intMaximum();
        dialog->setIntValue(90);
        dialog->accept();
    });
    script.answerModal([](QWidget* window) { static_cast<QDialog*>(window)->reject(); });
    script.start();
    // A right release at column 50, value 25, picks marker 0 at 20 as the nearer marker. The
    // checks below rely on the dialog being answered before sendEvent returns.
    sendMouse(s.slider, QEvent::MouseButtonRelease, graphLeft + 50, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(name, "SliderInput");
    EXPECT_EQ(title, "Quorvant");
    EXPECT_EQ(label, "New value?");
    EXPECT_EQ(shownValue, 20);
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, 100);
    // Typing 90 for marker 0 pushes marker 1 from 60 to 90. Both markers emit, and valuesChanged
    // fires once.
    EXPECT_EQ(values(s.slider, 2), (std::vector<int>{90, 90}));
    EXPECT_EQ(emitted(changed), (Emitted{{0, 90}, {1, 90}}));
    EXPECT_EQ(allChanged.count(), 1);

    // Cancelling changes nothing.
    sendMouse(s.slider, QEvent::MouseButtonRelease, graphLeft + 50, Qt::RightButton, Qt::NoButton);
    ASSERT_TRUE(script.finished());
    EXPECT_EQ(values(s.slider, 2), (std::vector<int>{90, 90}));
    EXPECT_EQ(allChanged.count(), 1);
}

TEST(CoolSlider, ValueTextJoinsTheMarkersWithTheirUnit)
{
    // Markers are joined with a dash, each followed by its unit. A single marker with no unit
    // gives just the number.
    Slider heights(0, 0, 1000, 2, "m");
    heights.slider.setValue(0, 0);
    heights.slider.setValue(1, 1000);
    EXPECT_EQ(heights.slider.valueText(), "0m-1000m");
    Slider percent(0, 0, 100, 2, "%");
    percent.slider.setValue(0, 33);
    percent.slider.setValue(1, 66);
    EXPECT_EQ(percent.slider.valueText(), "33%-66%");
    Slider count(0, 0, 5000);
    count.slider.setValue(0, 3000);
    EXPECT_EQ(count.slider.valueText(), "3000");
}

TEST(CoolSlider, DrawsTheRangeInTheMarkerColourAndPaleWhenDisabled)
{
    Slider s(0, 0, 100, 2, "m");
    s.slider.setValue(0, 20);
    s.slider.setValue(1, 60);
    // Marker 0 at value 20 is drawn at column 40 in the full marker red.
    EXPECT_EQ(columnsOf(s.slider, QColor(200, 0, 0)).front(), graphLeft + 40);

    const QImage enabledPicture = s.slider.grab().toImage();
    // The curve between the markers is drawn thick in the marker colour.
    int thickRun = 0;
    // Columns 45 to 114 cover values 22.5 to 57, between the markers at 20 and 60. More than 70
    // red pixels across those 70 columns means some column is red in more than one row.
    for (int y = 0; y < enabledPicture.height(); ++y)
        for (int x = graphLeft + 45; x < graphLeft + 115; ++x)
            thickRun += enabledPicture.pixelColor(x, y) == QColor(200, 0, 0);
    EXPECT_GT(thickRun, 70);

    // When disabled, no pixel keeps the full red, and the marker is drawn in the pale colour at
    // the same column.
    s.slider.setEnabled(false);
    EXPECT_TRUE(columnsOf(s.slider, QColor(200, 0, 0)).empty());
    EXPECT_EQ(columnsOf(s.slider, QColor(250, 150, 150)).front(), graphLeft + 40);
    // The values are still written below the graph.
    const QImage picture = s.slider.grab().toImage();
    // The background is sampled at the bottom-left corner. Rows from 45 down lie below the graph
    // rows 15 to 44.
    const QColor background = picture.pixelColor(0, picture.height() - 1);
    int written = 0;
    for (int y = 45; y < picture.height(); ++y)
        for (int x = graphLeft; x < 200; ++x)
            written += picture.pixelColor(x, y) != background;
    EXPECT_GT(written, 20);
}

} // namespace
