/*
 * Runs the tuner window. It fills the fields from the active capture configuration, redraws the
 * monitor preview and band warnings when a field changes, and lets live translation take its band
 * from those fields while the window shows each cycle's marked strip and first-line text. "Find
 * the text" disables its button and takes one monitor copy at once, then one per timer tick. It
 * blanks this program's own windows out of each copy when they come from the screen. After
 * kFindCopies copies, or a failed grab, it stops the timer and proposes the layout it found.
 * copies_ is shared by FindText, TakeCopyForFinding and ProposeLayout and is emptied at both ends.
 */
#include "app/tuner_mode.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPushButton>

#include "app/live_translation.h"
#include "app/own_windows.h"
#include "capture/line_grabber.h"
#include "capture/text_finder.h"
#include "platform/dialogs.h"
#include "platform/screen_source.h"
#include "platform/window_controls.h"
#include "settings/language_table.h"
#include "settings/typed_number.h"
#include "tuning/capture_configs.h"
#include "tuning/tuner_window.h"

namespace {

// The cleaning reads rows outside the strip as dark: such a row can never find the text.
constexpr int kLastStripRow = kStripHeight - 1;

// The overlay is read only by a copy of the screen; a window's own picture never holds it.
QStringList BandWarnings(const LanguageTable& texts, const TunerValues& values,
                         const PreviewGeometry& geometry, bool readsScreen) {
  QStringList warnings;
  if (readsScreen && OverlayCoversBand(geometry)) {
    warnings
        << texts.uiText(UiText::kOverlayCoversBand).arg(texts.uiText(UiText::kOverlayTopLabel));
  }
  const int rows[] = {values.row1, values.row2, values.row3};
  const UiText rowLabels[] = {UiText::kFirstScanRowLabel, UiText::kSecondScanRowLabel,
                              UiText::kThirdScanRowLabel};
  // rows[i] is paired with rowLabels[i], so both arrays must keep the same order.
  for (int i = 0; i < 3; ++i) {
    // Rows count from 0, so a row equal to kStripHeight is already outside the strip.
    if (rows[i] < 0 || rows[i] > kLastStripRow) {
      warnings << texts.uiText(UiText::kScanRowOutside).arg(texts.uiText(rowLabels[i]));
    }
  }
  return warnings;
}

}  // namespace

TunerMode::TunerMode(const Parts& parts, QObject* parent)
    : QObject(parent), parts_(parts), window_(std::make_unique<TunerWindow>(parts.texts)) {
  CentreOnScreen(window_.get(), QGuiApplication::primaryScreen(), kRaisedBy);
  // Filling changes every field; one preview, drawn afterwards, serves them all.
  window_->FillFields(parts_.configs.active());
  // This is connected only after FillFields, so filling the fields does not draw a preview for
  // every field it sets.
  connect(window_.get(), &TunerWindow::previewNeeded, this, &TunerMode::DrawPreview);
  connect(window_.get(), &TunerWindow::numberRefused, this,
          [this](const QString& label, const QString& typed) {
            parts_.dialogs.ShowError(parts_.texts.uiText(UiText::kErrorTitle),
                                     OutOfRangeText(parts_.texts, label, typed));
          });
  DrawPreview();
  // The lambda reads the fields at each call, so every cycle gets their current values; it uses
  // window_, so it holds only while this object lives.
  parts_.live.TakeBandFromTuner([this] { return window_->values(); });
  CaptureCycle& cycle = parts_.live.cycle();
  connect(&cycle, &CaptureCycle::stripMarked, window_.get(), &TunerWindow::ShowMarkedStrip);
  connect(&cycle, &CaptureCycle::firstLineRead, window_.get(), &TunerWindow::ShowRecognisedText);
  findTimer_.setInterval(kFindPauseMs);
  connect(&findTimer_, &QTimer::timeout, this, &TunerMode::TakeCopyForFinding);
  connect(window_->findTextButton(), &QPushButton::clicked, this, &TunerMode::FindText);
}

void TunerMode::FindText() {
  // A click while copies are still being taken is ignored.
  if (findTimer_.isActive()) return;
  copies_.clear();
  window_->findTextButton()->setEnabled(false);
  window_->ShowRecognisedText(parts_.texts.uiText(UiText::kLookingForText));
  // The first copy comes at once, so with 6 copies 500 ms apart the sixth is taken about 2.5 s
  // after the click.
  TakeCopyForFinding();
  findTimer_.start();
}

void TunerMode::TakeCopyForFinding() {
  const Monitor monitor = parts_.live.ChosenMonitorOrNone();
  const QRect monitorRect(monitor.left, monitor.top, monitor.width, monitor.height);
  QImage copy = parts_.screen.Grab(monitorRect);
  if (!copy.isNull()) {
    // The tuner stands over the game and is full of text: what a copy of the screen holds of
    // Varnolet's own windows and overlay is no game's.
    if (parts_.screen.ReadsScreen()) {
      QPainter painter(&copy);
      for (const QRect& own : OwnWindowRects()) {
        // Window rectangles are in virtual-screen pixels, and subtracting the monitor's top left
        // puts them in the copy's pixels. For example, a window at x 2000 on a monitor starting at
        // x 1920 is blanked from column 80.
        painter.fillRect(own.translated(-monitorRect.topLeft()), Qt::black);
      }
    }
    copies_.push_back(copy);
  }
  // A null copy ends the search early, and the layout is then sought in the copies gathered so
  // far, which may be none.
  if (int(copies_.size()) >= kFindCopies || copy.isNull()) ProposeLayout();
}

void TunerMode::ProposeLayout() {
  // The timer stops first, so no further tick adds a copy after the search.
  findTimer_.stop();
  window_->findTextButton()->setEnabled(true);
  window_->ShowRecognisedText(QString());
  const std::optional<TextLayout> layout = FindTextLayout(copies_);
  copies_.clear();
  const QString title = parts_.texts.uiText(UiText::kFindTextCaption);
  if (!layout) {
    parts_.dialogs.ShowMessage(title, parts_.texts.uiText(UiText::kNoTextFound));
    return;
  }
  const Monitor monitor = parts_.live.ChosenMonitorOrNone();
  // The layout's top is measured inside the monitor copy, and adding monitor.top makes it a
  // virtual-screen row. For example, 900 on a monitor whose top is 1080 gives 1980.
  window_->FillBand(monitor.top + layout->top, layout->lineHeight, layout->width);
  const TextStyle& style = layout->style;
  // These arrays are indexed by the enums' integer values, so they must follow the order of the
  // alignment and ink enumerators.
  const UiText alignments[] = {UiText::kAlignCentre, UiText::kAlignLeft, UiText::kAlignRight};
  const UiText inks[] = {UiText::kInkSubtitle, UiText::kInkAnyLight, UiText::kInkDarkOnLight,
                         UiText::kInkChosen};
  // Each arg fills the lowest remaining placeholder: first the row count, then alignment and ink
  // together, then whether a name box stands above.
  parts_.dialogs.ShowMessage(title, parts_.texts.uiText(UiText::kTextFound)
                                        .arg(style.rows)
                                        .arg(parts_.texts.uiText(alignments[int(style.alignment)]),
                                             parts_.texts.uiText(inks[int(style.ink)]))
                                        .arg(style.nameBoxAbove));
}

// The destructor is defined here, where TunerWindow is a complete type, as the unique_ptr member
// requires.
TunerMode::~TunerMode() = default;

// Monitor, fields, overlay top and scale are read afresh and fed to both the picture and the
// warning geometry, so the two always agree.
void TunerMode::DrawPreview() {
  const Monitor monitor = parts_.live.ChosenMonitorOrNone();
  const TunerValues values = window_->values();
  const int overlayTop = parts_.configs.active().overlayTop;
  const double scale = parts_.overlayScale;
  window_->ShowPreview(DrawTunerPreview(parts_.screen, parts_.live.monitorLeft(), monitor, values,
                                        overlayTop, scale));
  window_->ShowWarnings(BandWarnings(parts_.texts, values,
                                     TunerPreviewGeometry(values, monitor.width, overlayTop, scale),
                                     parts_.screen.ReadsScreen()));
}

void TunerMode::ShowGrabFailure() {
  parts_.live.StopLive();
  window_->ShowRecognisedText(parts_.texts.uiText(UiText::kCannotCaptureWindow));
}
