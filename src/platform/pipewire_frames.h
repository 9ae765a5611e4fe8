#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <cstdint>
#include <memory>

// The newest picture of a PipeWire video stream (a desktop's screencast), kept for whoever asks.
// PipeWire delivers frames on a thread of its own and only when the picture changed; they are
// asked for in this process's memory, so no GPU is needed.
class PipeWireFrames {
 public:
  // Connects to the stream's node `nodeId` on the user's PipeWire daemon, or through `remoteFd`
  // where the desktop portal handed out a connection of its own (the frames own and close it).
  // Null, with the reason in `problem`, when PipeWire cannot be reached.
  static std::unique_ptr<PipeWireFrames> Connect(uint32_t nodeId, QString* problem,
                                                 int remoteFd = -1);
  ~PipeWireFrames();

  // The band out of the newest frame, as CutBand cuts it; `source` empty where the frame shows the
  // desktop from its origin at the desktop's own size. Null before the first frame.
  QImage NewestBand(const QRect& source, const QRect& band) const;
  // A frame has come.
  bool HasFrame() const;
  // The stream was refused or ended: no frame will come any more.
  bool Ended() const;

  struct State;

 private:
  explicit PipeWireFrames(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// One frame of raw video in memory (PipeWire's byte orders of 32-bit pixels, `spaFormat` being an
// spa_video_format) as Format_RGB32, showing that memory where it is in that format already (a
// converted copy otherwise); null for a format it does not know or too few bytes.
QImage ImageFromRawVideo(const uchar* bytes, qsizetype byteCount, QSize size, int stride,
                         uint32_t spaFormat);
