#pragma once

#include <QString>
#include <QStringList>

enum class RunMode { Player, Editor, Tuner };

// The first program parameter, compared exactly: "Editor" or "TUNER" start the player.
inline RunMode RunModeFromArguments(const QStringList& arguments) {
  const QString parameter = arguments.size() > 1 ? arguments.at(1) : QString();
  if (parameter == QLatin1String("editor")) return RunMode::Editor;
  if (parameter == QLatin1String("tuner")) return RunMode::Tuner;
  return RunMode::Player;
}
