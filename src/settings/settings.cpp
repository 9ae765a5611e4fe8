#include "settings/settings.h"

#include <algorithm>

#include "settings/key_value_file.h"

const char kDefaultRepoUrl[] = "https://varnolet.cz/repo.txt";

namespace {

constexpr char kConfigCombo[] = "config_combo";
constexpr char kMonitorCombo[] = "monitor_combo";
constexpr char kChapterCombo[] = "chapter_combo";
constexpr char kDeeplKey[] = "deepl_key";
constexpr char kDeeplFrom[] = "deepl_from";
constexpr char kDeeplTo[] = "deepl_to";
constexpr char kRepoUrl[] = "repo_url";
constexpr char kCurrentTitles[] = "current_titles";
constexpr char kLanguage[] = "language";
constexpr char kOcrEngine[] = "ocr_engine";
constexpr char kCaptureIntervalMs[] = "capture_interval_ms";
constexpr char kOverlayFollowsSubtitle[] = "overlay_follows_subtitle";
constexpr char kTolerantMatch[] = "tolerant_match";
constexpr char kCapture[] = "capture";

}  // namespace

Settings LoadSettings(const QString& path) {
  const KeyValueFile file = KeyValueFile::Load(path);
  const Settings defaults;
  Settings settings;
  settings.configCombo = file.ReadInteger(kConfigCombo, defaults.configCombo);
  settings.monitorCombo = file.ReadInteger(kMonitorCombo, defaults.monitorCombo);
  settings.chapterCombo = file.ReadInteger(kChapterCombo, defaults.chapterCombo);
  settings.deeplKey = file.ReadText(kDeeplKey, defaults.deeplKey);
  settings.deeplFrom = file.ReadText(kDeeplFrom, defaults.deeplFrom);
  settings.deeplTo = file.ReadText(kDeeplTo, defaults.deeplTo);
  settings.repoUrl = file.ReadText(kRepoUrl, defaults.repoUrl);
  settings.currentTitles = file.ReadText(kCurrentTitles, defaults.currentTitles);
  settings.language = file.ReadText(kLanguage, defaults.language);
  settings.ocrEngine = file.ReadText(kOcrEngine, defaults.ocrEngine);
  // A negative interval would start cycles back to back: it means the default.
  settings.captureIntervalMs =
      std::max<qint64>(0, file.ReadInteger(kCaptureIntervalMs, defaults.captureIntervalMs));
  settings.overlayFollowsSubtitle =
      file.ReadInteger(kOverlayFollowsSubtitle, defaults.overlayFollowsSubtitle ? 1 : 0) != 0;
  settings.tolerantMatch = file.ReadInteger(kTolerantMatch, defaults.tolerantMatch);
  settings.capture = file.ReadText(kCapture, defaults.capture);
  return settings;
}

bool SaveSettings(const Settings& settings, const QString& path, bool ownerOnly) {
  KeyValueFile file;
  file.WriteInteger(kConfigCombo, settings.configCombo);
  file.WriteInteger(kMonitorCombo, settings.monitorCombo);
  file.WriteInteger(kChapterCombo, settings.chapterCombo);
  file.WriteText(kDeeplKey, settings.deeplKey);
  file.WriteText(kDeeplFrom, settings.deeplFrom);
  file.WriteText(kDeeplTo, settings.deeplTo);
  file.WriteText(kRepoUrl, settings.repoUrl);
  file.WriteText(kCurrentTitles, settings.currentTitles);
  file.WriteText(kLanguage, settings.language);
  file.WriteText(kOcrEngine, settings.ocrEngine);
  file.WriteInteger(kCaptureIntervalMs, settings.captureIntervalMs);
  file.WriteInteger(kOverlayFollowsSubtitle, settings.overlayFollowsSubtitle ? 1 : 0);
  file.WriteInteger(kTolerantMatch, settings.tolerantMatch);
  file.WriteText(kCapture, settings.capture);
  return file.Save(path, ownerOnly);
}
