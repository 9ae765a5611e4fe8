#pragma once

#include <QObject>
#include <QStringList>

class ControlWindow;
class GlobalShortcuts;
class LanguageTable;
class LiveTranslation;
struct Settings;

// The keys the settings name, taken from the whole desktop so that a player need not leave a
// full-screen game: each does what its click in the control window does.
class GlobalKeys : public QObject {
  Q_OBJECT

 public:
  // The shortcuts' ids.
  enum Action { kLive, kOverlay, kChapter };

  struct Parts {
    GlobalShortcuts& shortcuts;
    const Settings& settings;
    const LanguageTable& texts;
    LiveTranslation& live;
    ControlWindow& controlWindow;
  };

  // Takes the keys at once; a shortcut that cannot be taken is off, and problems() says why.
  explicit GlobalKeys(const Parts& parts, QObject* parent = nullptr);

  // One line for each shortcut the settings name that is off.
  const QStringList& problems() const { return problems_; }

 private:
  void Act(int action);

  Parts parts_;
  QStringList problems_;
};
