#include "e2e/waits.h"

#include <QFile>
#include <QTest>

namespace {

constexpr int kPollMs = 40;
constexpr int kSameInARow = 4;

// The main thread's state letter and processor time in clock ticks; state '?' when it is gone.
struct ThreadSample {
  char state = '?';
  qint64 ticks = -1;
  friend bool operator==(const ThreadSample&, const ThreadSample&) = default;
};

ThreadSample SampleMainThread(qint64 pid) {
  QFile file(QStringLiteral("/proc/%1/task/%1/stat").arg(pid));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray line = file.readAll();
  // After the name in parentheses: state, then utime and stime at the 12th and 13th places.
  const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
  if (fields.size() < 13 || fields[0].isEmpty()) return {};
  return {fields[0][0], fields[11].toLongLong() + fields[12].toLongLong()};
}

}  // namespace

bool WaitUntilIdle(qint64 pid, int timeoutMs) {
  ThreadSample last;
  int sameInARow = 0;
  return QTest::qWaitFor(
      [&] {
        const ThreadSample now = SampleMainThread(pid);
        sameInARow = now.state == 'S' && now == last ? sameInARow + 1 : 0;
        last = now;
        if (sameInARow < kSameInARow) QTest::qSleep(kPollMs);
        return sameInARow >= kSameInARow;
      },
      timeoutMs);
}

int WaitUntilSteady(const std::function<int()>& measure, int timeoutMs) {
  int last = measure();
  int sameInARow = 0;
  (void)QTest::qWaitFor(
      [&] {
        QTest::qWait(kPollMs * 5);
        const int now = measure();
        sameInARow = now == last ? sameInARow + 1 : 0;
        last = now;
        return sameInARow >= kSameInARow - 1;
      },
      timeoutMs);
  return last;
}
