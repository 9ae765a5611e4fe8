#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "online/translation_download.h"
#include "platform/http_client.h"

class Dialogs;
class LanguageTable;
class RepositoryWindow;
struct Settings;
struct TranslationRow;
class QWidget;

// What the browser asks of the rest of the program.
struct RepositoryBrowserHooks {
  std::function<void(bool locked)> lockControlWindow;
  std::function<void()> saveSettings;
  std::function<void()> restartProgram;
};

// The repository browser: lists the translation files on this computer and those of a
// repository list on the web, downloads one safely into tr/ and switches to another file. It
// lives for the whole run (RestartOnClose outlives its window); transfers run off the UI thread.
class RepositoryBrowser : public QObject {
  Q_OBJECT

 public:
  RepositoryBrowser(const LanguageTable& texts, Dialogs& dialogs, Settings& settings,
                    RepositoryBrowserHooks hooks);
  ~RepositoryBrowser() override;

  // Opens window 122 over `owner` (the control window), or raises it when it is open.
  void OpenRepositoryBrowser(QWidget* owner);
  RepositoryWindow* window() const { return window_.get(); }
  // Set once the current translation file has been downloaded again.
  bool restartOnClose() const { return restartOnClose_; }

 private:
  void ListLocalTranslations();
  void LoadRepositoryList();
  void DownloadTranslation();
  void SelectTranslation();
  void ResetRepositoryUrl();
  void UpdateRepositoryButtons(bool busy);
  void CloseRepositoryBrowser();
  void Cancel();

  void FinishListLoad(const HttpResult& result);
  void FinishDownload(TranslationDownload::Outcome outcome);
  void FailDownload(const QString& url);
  void ShowProgress(qint64 received, qint64 total);
  void RestoreCaptions();

  const LanguageTable& texts_;
  Dialogs& dialogs_;
  Settings& settings_;
  RepositoryBrowserHooks hooks_;
  std::unique_ptr<RepositoryWindow> window_;
  HttpClient listClient_;
  TranslationDownload download_;
  QString downloadName_;
  QString downloadUrl_;
  bool busy_ = false;
  bool restartOnClose_ = false;
};
