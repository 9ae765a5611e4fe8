#include "tuning/monitor_selection.h"

#include <gtest/gtest.h>

#include "platform/overlay_geometry.h"

#include "settings/language_table.h"
#include "support/qt_printers.h"

TEST(MonitorSelection, LabelsNumberMonitorsFromOneWithoutSpace) {
  const LanguageTable texts;
  const auto labels = MonitorLabels(texts, 2);
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[0], texts.uiText(UiText::kMonitorNumber) + "1");
  EXPECT_EQ(labels[1], texts.uiText(UiText::kMonitorNumber) + "2");
}

TEST(MonitorSelection, OverlayIsCentredOnTheChosenMonitorAtTheConfiguredHeight) {
  const std::vector<Monitor> monitors = {
      {0, 0, 1920, 1080}, {1920, 0, 1920, 1080}, {-2560, 200, 2560, 1440}};
  struct Case {
    int position;
    int top;
    QPoint expected;
  };
  const Case cases[] = {
      {0, 700, {460, 700}},
      {1, 700, {2380, 700}},
      // The monitor's own top is not added: the configured y is absolute.
      {2, 900, {-1780, 900}},
      // Nothing chosen (or a stored position beyond the list): every monitor value is 0.
      {-1, 50, {-500, 50}},
      {3, 50, {-500, 50}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OverlayPosition(ChosenMonitor(monitors, c.position), c.top), c.expected)
        << "position " << c.position;
  }
}

// Enlarged by the desktop's scale, the overlay stays centred and grows around the row a one-row
// translation is drawn in, which stays where the configuration puts it.
TEST(MonitorSelection, AScaledOverlayKeepsItsCentreAndItsOneRowTextWhereTheyWere) {
  const Monitor monitor{0, 0, 3840, 2160};
  const struct {
    double scale;
    QPoint expected;
  } cases[] = {{1, {1420, 1500}}, {2, {920, 1459}}, {1.5, {1170, 1479}}};
  for (const auto& c : cases) {
    const QPoint place = OverlayPosition(monitor, 1500, c.scale);
    EXPECT_EQ(place, c.expected) << c.scale;
    EXPECT_NEAR(place.y() + kOneRowTextTop * c.scale, 1500 + kOneRowTextTop, 0.5) << c.scale;
  }
}

// The desktop's scale, but never an overlay wider than its monitor nor smaller than unscaled.
TEST(MonitorSelection, TheOverlaysScaleFitsItsMonitor) {
  const struct {
    double scale;
    int monitorWidth;
    double fitted;
  } cases[] = {{2, 3840, 2}, {2, 1920, 1.92}, {1.5, 1920, 1.5}, {1.5, 1366, 1.366}, {1, 800, 1}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(OverlayScaleFitting(c.scale, c.monitorWidth), c.fitted)
        << c.scale << " " << c.monitorWidth;
  }
}

TEST(MonitorSelection, TheOverlayGoesOnTheFirstMonitorWhenNoneIsChosen) {
  const std::vector<Monitor> monitors = {{0, 0, 1920, 1080}, {1920, 0, 2560, 1440}};
  const struct {
    int position;
    int expectedLeft;
  } cases[] = {{1, 1920}, {0, 0}, {-1, 0}, {2, 0}, {-5, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(OverlayMonitor(monitors, c.position)->left, c.expectedLeft) << c.position;
  }
  EXPECT_FALSE(OverlayMonitor({}, 0));
}

TEST(MonitorSelection, ResolutionMessageNamesBothResolutions) {
  const LanguageTable texts;
  EXPECT_EQ(ResolutionMismatchMessage(texts, 1920, 1080, 2560, 1440),
            "Rozlišení monitoru, na kterém je zobrazena hra (1920x1080), není u vybrané verze hry "
            "podporované. Musí být 2560x1440.");
}

TEST(MonitorSelection, PhysicalGeometryKeepsTheNativeCornerAndScalesTheSize) {
  const Monitor m = PhysicalMonitor(QRect(1920, 0, 960, 540), 2.0);
  EXPECT_EQ(m.left, 1920);
  EXPECT_EQ(m.top, 0);
  EXPECT_EQ(m.width, 1920);
  EXPECT_EQ(m.height, 1080);
}
