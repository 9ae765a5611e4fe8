#pragma once

#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <vector>

// The fields of /proc/<pid>/stat after the command name (which is in parentheses and may hold
// spaces), from the state on; empty when the process has gone.
inline QList<QByteArray> ProcessStatFields(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (pid <= 0 || !stat.open(QIODevice::ReadOnly)) return {};
  const QByteArray text = stat.readAll();
  return text.mid(text.lastIndexOf(')') + 2).split(' ');
}

// User and system time of a running process, 0 when it cannot be read.
inline double ProcessSeconds(qint64 pid) {
  const QList<QByteArray> fields = ProcessStatFields(pid);
  if (fields.size() < 13) return 0;
  return (fields[11].toDouble() + fields[12].toDouble()) / sysconf(_SC_CLK_TCK);
}

// The processes a process started (Varnolet's OCR helper).
inline std::vector<qint64> ChildrenOf(qint64 pid) {
  std::vector<qint64> children;
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    const QList<QByteArray> fields = ProcessStatFields(entry.toLongLong());
    if (fields.size() > 1 && fields[1].toLongLong() == pid) children.push_back(entry.toLongLong());
  }
  return children;
}
