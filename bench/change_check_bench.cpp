// The change check over the demo game's moving scene: lines of the recognition corpus against
// the same line with one letter changed to a look-alike or one word changed, at three screen
// sizes and several moments of the scene (missed changes), and against themselves a moment later
// (false changes). The cores as they were (a quarter of the text range) are the baseline.

#include <QGuiApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <cstdio>
#include <vector>

#include "support/demo_line_print.h"

namespace {

QStringList CorpusLines() {
  QFile file(VARNOLET_RECOGNITION_CORPUS);
  QStringList lines;
  if (!file.open(QIODevice::ReadOnly)) return lines;
  const QStringList rows = QString::fromUtf8(file.readAll()).split('\n');
  for (const QString& row : rows) {
    if (!row.startsWith('|')) continue;
    const QString source = row.section('|', 1, 1).trimmed();
    if (!source.isEmpty() && !lines.contains(source)) lines << source;
  }
  return lines;
}

// Letters the engine and the eye take for one another, and what each becomes.
const std::pair<QChar, QChar> kLookAlikes[] = {
    {'o', 'e'}, {'e', 'o'}, {'l', 'i'}, {'i', 'l'}, {'a', 'u'}, {'u', 'a'}, {'m', 'n'},
    {'n', 'h'}, {'r', 's'}, {'t', 'f'}, {'c', 'e'}, {'h', 'b'}, {'d', 'b'}, {'s', 'r'},
};

// The line with its last look-alike letter changed; empty when it has none.
QString OneLetterChanged(const QString& line) {
  for (qsizetype i = line.size() - 1; i >= 0; --i) {
    for (const auto& [from, to] : kLookAlikes) {
      if (line[i] == from) return line.left(i) + to + line.mid(i + 1);
    }
  }
  return {};
}

// The line with its longest word replaced by the longest word of `other` that differs from it.
QString OneWordChanged(const QString& line, const QString& other) {
  static const QRegularExpression word(QStringLiteral("[A-Za-z']+"));
  auto longest = [](const QString& text) {
    QRegularExpressionMatch best;
    for (const QRegularExpressionMatch& match : word.globalMatch(text)) {
      if (!best.hasMatch() || match.capturedLength() > best.capturedLength()) best = match;
    }
    return best;
  };
  const QRegularExpressionMatch mine = longest(line);
  const QRegularExpressionMatch theirs = longest(other);
  if (!mine.hasMatch() || !theirs.hasMatch() || mine.captured() == theirs.captured()) return {};
  return line.left(mine.capturedStart()) + theirs.captured() + line.mid(mine.capturedEnd());
}

struct Counts {
  int changes = 0, missed = 0, stills = 0, falseChanges = 0;
};

}  // namespace

int main(int argc, char** argv) {
  // Fonts only: no screen is needed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList lines = CorpusLines();
  if (lines.isEmpty()) {
    std::fprintf(stderr, "no corpus at %s\n", VARNOLET_RECOGNITION_CORPUS);
    return 1;
  }
  const QSize screens[] = {{1920, 1080}, {1366, 768}, {1280, 720}};
  const qint64 moments[] = {0, 15000, 40000};
  const int fractions[] = {4, TextPrint::kCoreFraction};
  Counts counts[2];
  for (const QSize& screen : screens) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
      const QString& line = lines[i];
      const QStringList changed = {OneLetterChanged(line),
                                   OneWordChanged(line, lines[(i + 1) % lines.size()])};
      for (qint64 ms : moments) {
        for (int f = 0; f < 2; ++f) {
          const TextPrint print = DemoLinePrint(screen, ms, line, fractions[f]);
          if (print.empty()) continue;
          ++counts[f].stills;
          if (!print.SameTextAs(DemoLinePrint(screen, ms + 700, line, fractions[f]))) {
            ++counts[f].falseChanges;
          }
          for (const QString& other : changed) {
            if (other.isEmpty()) continue;
            ++counts[f].changes;
            if (print.SameTextAs(DemoLinePrint(screen, ms + 700, other, fractions[f]))) {
              ++counts[f].missed;
              if (f == 1) {
                std::printf("  missed: \"%s\" -> \"%s\" at %dx%d\n", qPrintable(line),
                            qPrintable(other), screen.width(), screen.height());
              }
            }
          }
        }
      }
    }
  }
  std::printf("%-24s %10s %10s %10s %14s\n", "cores", "changes", "missed", "stills",
              "false changes");
  const char* names[] = {"upper quarter (baseline)", "upper half (in use)"};
  for (int f = 0; f < 2; ++f) {
    std::printf("%-24s %10d %10d %10d %14d\n", names[f], counts[f].changes, counts[f].missed,
                counts[f].stills, counts[f].falseChanges);
  }
  std::printf("missed changes ratio (in use / baseline): %.3f\n",
              counts[0].missed ? double(counts[1].missed) / counts[0].missed : 0.0);
  std::printf("false changes ratio (in use / baseline): %.3f\n",
              counts[0].falseChanges ? double(counts[1].falseChanges) / counts[0].falseChanges
                                     : double(counts[1].falseChanges));
  return 0;
}
