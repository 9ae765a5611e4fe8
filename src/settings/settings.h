#pragma once

#include <QString>

inline constexpr char kSettingsPath[] = "data/settings.txt";
// Address of the repository list on the maker's own server.
extern const char kDefaultRepoUrl[];

// The user's choices kept between runs; the defaults are what a missing file gives.
struct Settings {
  // List positions (0-based) in the control window, not record identities.
  qint64 configCombo = 0, monitorCombo = 0, chapterCombo = 0;
  QString deeplKey, deeplFrom, deeplTo;
  QString repoUrl = kDefaultRepoUrl;
  // Name of the current translation file, without folder and extension.
  QString currentTitles = "empty";
  QString language = "cs";
  // Which OCR engine reads the lines: "resident" (loaded once) or "process" (one run per line).
  QString ocrEngine = "resident";
  // Milliseconds between capture cycles; 0 reads the band as soon as its text changes.
  qint64 captureIntervalMs = 0;
  // Whether the translation stays exactly as long as its English line (otherwise for a display
  // time that depends on its length).
  bool overlayFollowsSubtitle = true;
  // Whether a line the OCR misread slightly is looked up by the nearest stored key (otherwise
  // exact keys only).
  bool tolerantMatch = true;
  // How the band is read: "screen", "window" (the game's own window) or "auto".
  QString capture = "auto";
  // Whether live translation starts as soon as the control window is up, with the chosen
  // configuration, monitor and chapter (a full-screen game needs no trip to the mouse).
  bool startOnLaunch = false;
  // Keys taken from the whole desktop (QKeySequence's portable form; empty turns one off): Start
  // and Stop, hiding and showing the overlay while live translation runs, the next chapter.
  QString shortcutLive = "Ctrl+Alt+T";
  QString shortcutOverlay = "Ctrl+Alt+H";
  QString shortcutChapter = "Ctrl+Alt+N";

  friend bool operator==(const Settings&, const Settings&) = default;
};

// A missing, unreadable or unusable file gives the defaults of the keys it lacks.
Settings LoadSettings(const QString& path = kSettingsPath);
// Rewrites the whole file with every key in its fixed order. False when it could not be
// written; the caller keeps its values in memory and reports nothing.
// `ownerOnly` keeps the file from other users' eyes (it then holds a secret).
bool SaveSettings(const Settings& settings, const QString& path = kSettingsPath,
                  bool ownerOnly = false);
