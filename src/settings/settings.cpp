/*
 * Maps each Settings member to a key of a key-value file through one table of member pointers, so
 * loading and saving walk the same list. LoadSettings reads every key with a default-constructed
 * Settings as the fallback for missing keys, then clamps the capture interval. SaveSettings writes
 * every key in table order and passes the owner-only flag to KeyValueFile::Save. A variant visitor
 * chooses integer, text or flag handling by member type.
 */
#include "settings/settings.h"

#include <algorithm>
#include <variant>

#include "settings/key_value_file.h"

const char kDefaultRepoUrl[] = "https://varnolet.cz/repo.txt";

namespace {

// One row per key of the file, in the order the file is written. A missing key reads as the
// member's default in Settings; a flag is stored as 1 or 0.
struct SettingsKey {
  const char* key;
  std::variant<qint64 Settings::*, QString Settings::*, bool Settings::*> member;
};

// A Settings member without a row here is neither read nor written, and the variant alternative
// must match the member's type.
const SettingsKey kSettingsKeys[] = {
    {"config_combo", &Settings::configCombo},
    {"monitor_combo", &Settings::monitorCombo},
    {"chapter_combo", &Settings::chapterCombo},
    {"deepl_key", &Settings::deeplKey},
    {"deepl_from", &Settings::deeplFrom},
    {"deepl_to", &Settings::deeplTo},
    {"repo_url", &Settings::repoUrl},
    {"current_titles", &Settings::currentTitles},
    {"language", &Settings::language},
    {"ocr_engine", &Settings::ocrEngine},
    {"capture_interval_ms", &Settings::captureIntervalMs},
    {"overlay_follows_subtitle", &Settings::overlayFollowsSubtitle},
    {"tolerant_match", &Settings::tolerantMatch},
    {"capture", &Settings::capture},
    {"start_on_launch", &Settings::startOnLaunch},
    {"shortcut_live", &Settings::shortcutLive},
    {"shortcut_overlay", &Settings::shortcutOverlay},
    {"shortcut_chapter", &Settings::shortcutChapter},
};

// Visitor for one key: reads into `settings`, taking the matching member of `defaults` when the
// key is missing.
struct ReadValue {
  const KeyValueFile& file;
  const char* key;
  Settings& settings;
  const Settings& defaults;

  void operator()(qint64 Settings::*member) const {
    settings.*member = file.ReadInteger(key, defaults.*member);
  }
  void operator()(QString Settings::*member) const {
    settings.*member = file.ReadText(key, defaults.*member);
  }
  // Any nonzero integer reads as true; a default of true goes in as 1, so a missing key gives
  // true.
  void operator()(bool Settings::*member) const {
    settings.*member = file.ReadInteger(key, defaults.*member ? 1 : 0) != 0;
  }
};

struct WriteValue {
  KeyValueFile& file;
  const char* key;
  const Settings& settings;

  void operator()(qint64 Settings::*member) const { file.WriteInteger(key, settings.*member); }
  void operator()(QString Settings::*member) const { file.WriteText(key, settings.*member); }
  void operator()(bool Settings::*member) const {
    file.WriteInteger(key, settings.*member ? 1 : 0);
  }
};

}  // namespace

Settings LoadSettings(const QString& path) {
  const KeyValueFile file = KeyValueFile::Load(path);
  const Settings defaults;
  Settings settings;
  for (const SettingsKey& entry : kSettingsKeys) {
    std::visit(ReadValue{file, entry.key, settings, defaults}, entry.member);
  }
  // A negative interval would start cycles back to back: it means the default.
  settings.captureIntervalMs = std::max<qint64>(0, settings.captureIntervalMs);
  return settings;
}

bool SaveSettings(const Settings& settings, const QString& path, bool ownerOnly) {
  KeyValueFile file;
  for (const SettingsKey& entry : kSettingsKeys) {
    // Only the table's keys are written by this loop, each as its member's type dictates.
    std::visit(WriteValue{file, entry.key, settings}, entry.member);
  }
  return file.Save(path, ownerOnly);
}
