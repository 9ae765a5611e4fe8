#pragma once

#include <QProcess>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <vector>

// A Wayland compositor with XWayland, started by the test on its own headless output, and the
// programs run in it. Compositors refuse to run as root: when the test runs as root, everything
// in the session runs as an unprivileged user (made when missing). The session's folder holds a
// copy of the runnable folder that user may write to. The session has a bus of its own, and
// GNOME's compositor PipeWire and WirePlumber for its screencasts, as a GNOME session has them.
class WaylandSession {
 public:
  enum class Compositor { Sway, KWin, Mutter };

  // `outputScale` scales the output: sway's 1920x1080 pixels then span 1920/scale x 1080/scale of
  // the desktop's coordinates; KWin's XWayland keeps the full resolution and its programs scale
  // themselves, as KDE Plasma sets them up (Xft.dpi raised as much).
  explicit WaylandSession(Compositor compositor, int outputScale = 1);
  ~WaylandSession();

  // Lets the program of the runnable folder copy the screen through KWin, as the shipped desktop
  // entry lets the installed one; before Start. Varnolet itself may.
  void AllowScreenCopies(const QString& program);

  // Why the session cannot be had here (the compositor's package is not installed, no
  // unprivileged user can be used); empty when it can.
  QString Unavailable() const;
  // Starts the compositor and waits for its XWayland display; the reason when it failed.
  QString Start();

  // The session's copy of the runnable folder (working folder of the programs started).
  QString runDir() const { return folder_.filePath("run"); }
  // Where the compositor's socket is: XDG_RUNTIME_DIR and WAYLAND_DISPLAY of its clients.
  QString runtimeDir() const { return folder_.filePath("runtime"); }
  QString waylandDisplay() const { return waylandDisplay_; }
  // Makes the files below the session's folder the session user's own again.
  void HandOverFiles() const;
  // Varnolet's settings for the demo translation's configuration for `screen`, chapter 1, read
  // with `capture`; false when not saved.
  bool UseDemoTranslation(const QSize& screen = QSize(1920, 1080),
                          const QString& capture = QStringLiteral("auto")) const;
  // The compositor's own process.
  qint64 compositorPid() const;

  // Starts a program of the runnable folder (or a program on the PATH) in the session.
  std::unique_ptr<QProcess> Run(const QString& program, const QStringList& arguments) const;
  // Runs it to its end; its standard output. `input` goes to its standard input.
  QString RunToEnd(const QString& program, const QStringList& arguments,
                   const QByteArray& input = {}) const;
  // Sets the Xft.dpi the desktop tells its X programs, as the desktop's session does with xrdb.
  void SetXftDpi(int dpi) const;

  // The XWayland windows of a process (by their _NET_WM_PID), visible ones only, with their
  // native ids.
  std::vector<std::pair<quintptr, QRect>> Windows(qint64 pid) const;
  std::optional<std::pair<quintptr, QRect>> WaitForWindow(qint64 pid, const QSize& size,
                                                          int timeoutMs) const;
  // A window as sway shows it: which protocol it came through ("xdg_shell" for a native Wayland
  // window, "xwayland"), where it is, whether full screen.
  struct View {
    QString shell;
    QRect rect;
    bool fullscreen = false;
  };
  // The window of the process in sway's tree (sway only); none while it has none.
  std::optional<View> WaylandView(qint64 pid) const;
  // What the window itself shows, read by the window probe in the session.
  QImage WindowContent(quintptr window) const;

 private:
  QProcessEnvironment Environment() const;
  QString WriteDesktopEntries() const;
  QString StartBus();

  Compositor compositor_;
  int outputScale_;
  QTemporaryDir folder_;
  QString display_;
  QString waylandDisplay_;
  QString swaySocket_;
  QString busAddress_;
  QString xAuthority_;
  QStringList screenCopiers_{"varnolet"};
  std::unique_ptr<QProcess> busProcess_;
  std::unique_ptr<QProcess> compositorProcess_;
};
