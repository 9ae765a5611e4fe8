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
// copy of the runnable folder that user may write to.
class WaylandSession {
 public:
  enum class Compositor { Sway, KWin };

  // `outputScale`: sway's output scale (its 1920x1080 pixels then span 1920/scale x 1080/scale
  // of the desktop's coordinates).
  explicit WaylandSession(Compositor compositor, int outputScale = 1);
  ~WaylandSession();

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

  // Starts a program of the runnable folder (or a program on the PATH) in the session.
  std::unique_ptr<QProcess> Run(const QString& program, const QStringList& arguments) const;
  // Runs it to its end; its standard output.
  QString RunToEnd(const QString& program, const QStringList& arguments) const;

  // The XWayland windows of a process, visible ones only, with their native ids.
  std::vector<std::pair<quintptr, QRect>> Windows(qint64 pid) const;
  std::optional<std::pair<quintptr, QRect>> WaitForWindow(qint64 pid, const QSize& size,
                                                          int timeoutMs) const;
  void Click(const QPoint& point) const;
  // Headless sway has no input device, so XWayland gets no pointer focus and an X test click
  // reaches no window; KWin's virtual output comes with a pointer.
  bool ClicksReachWindows() const { return compositor_ != Compositor::Sway; }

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

  Compositor compositor_;
  int outputScale_;
  QTemporaryDir folder_;
  QString display_;
  QString waylandDisplay_;
  QString swaySocket_;
  std::unique_ptr<QProcess> compositorProcess_;
};
