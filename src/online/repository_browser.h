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
  // False when the program could not be started again (the user has been told); it runs on.
  std::function<bool()> restartProgram;
};

// The repository browser: lists the translation files on this computer and those of a
// repository list on the web, downloads one safely into tr/ and switches to another file. It
// lives for the whole run (RestartOnClose outlives its window); transfers run off the UI thread.
// Each opening of the window has transfers of its own: a transfer given up when the window
// closed ends unseen, never in a later window.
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

  void StartTransfers();
  void RetireTransfers();
  void FinishListLoad(const HttpResult& result);
  void FailListLoad(const QString& reason);
  void FinishDownload(TranslationDownload::Outcome outcome, const QString& reason);
  void FailDownload(const QString& url, const QString& reason);
  void ShowProgress(qint64 received, qint64 total);
  void RestoreCaptions();

  const LanguageTable& texts_;
  Dialogs& dialogs_;
  Settings& settings_;
  RepositoryBrowserHooks hooks_;
  std::unique_ptr<RepositoryWindow> window_;
  // Children of the browser, made for each window.
  HttpClient* listClient_ = nullptr;
  TranslationDownload* download_ = nullptr;
  QString downloadName_;
  QString downloadUrl_;
  bool busy_ = false;
  bool restartOnClose_ = false;
};
