/*
 * Receives a PipeWire screencast into this process's memory and keeps only the newest frame, for
 * readers on other threads. Connect builds the thread loop, context, core and stream, offers four
 * 32-bit formats and starts the loop, whose thread then runs the State callbacks. OnParamChanged
 * records the agreed format and asks for mappable buffers. OnProcess shows the latest buffer as an
 * image over its memory and holds that buffer back from PipeWire, and OnRemoveBuffer drops the
 * image when its buffer goes. State's mutex guards held, newest and ended between the loop thread
 * and callers of NewestBand, HasFrame and Ended.
 */
#include "platform/pipewire_frames.h"

#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>
#include <spa/utils/result.h>
#include <unistd.h>

#include <cstring>
#include <mutex>

#include "platform/raw_rows.h"
#include "platform/screencast_band.h"

namespace {

// The formats a compositor's shared-memory frames come in, all 32 bits a pixel.
constexpr uint32_t kFormats[] = {SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRA,
                                 SPA_VIDEO_FORMAT_RGBx, SPA_VIDEO_FORMAT_RGBA};

// pw_init has to run before any other PipeWire call; call_once lets every Connect, on any thread,
// share one initialisation.
void InitialisePipeWireOnce() {
  static std::once_flag once;
  std::call_once(once, [] { pw_init(nullptr, nullptr); });
}

}  // namespace

QImage ImageFromRawVideo(const uchar* bytes, qsizetype byteCount, QSize size, int stride,
                         uint32_t spaFormat) {
  QImage::Format format = QImage::Format_Invalid;
  // Any format outside these four gives a null image, and OnProcess then hands the buffer straight
  // back without keeping a frame.
  switch (spaFormat) {
    case SPA_VIDEO_FORMAT_BGRx:
    case SPA_VIDEO_FORMAT_BGRA:
      // B, G, R, A in memory is the 32-bit 0xAARRGGBB of Format_RGB32 on little-endian machines.
      format = QImage::Format_RGB32;
      break;
    case SPA_VIDEO_FORMAT_RGBx:
    case SPA_VIDEO_FORMAT_RGBA:
      // Format_RGBX8888 is defined by byte order, R, G, B, X in memory, so it matches these two as
      // they lie; the alpha byte is ignored.
      format = QImage::Format_RGBX8888;
      break;
    default:
      return {};
  }
  const QImage frame = ImageOverRows(bytes, byteCount, size, stride, format);
  // For the BGR orders the image still points into the buffer's memory, which is why OnProcess
  // holds that buffer; only the RGB orders get an owned, converted copy.
  if (frame.isNull() || format == QImage::Format_RGB32) return frame;
  return frame.convertToFormat(QImage::Format_RGB32);
}

struct PipeWireFrames::State {
  pw_thread_loop* loop = nullptr;
  pw_context* context = nullptr;
  pw_core* core = nullptr;
  pw_stream* stream = nullptr;
  spa_hook listener{};
  // Written by OnParamChanged and read by OnProcess, both on the loop thread, so it is not under
  // the mutex.
  spa_video_info_raw format{};

  mutable std::mutex mutex;
  // The newest frame's buffer is kept from PipeWire until a newer one comes, so that a frame is
  // never copied whole: only the band is, when asked for. `newest` shows its memory.
  pw_buffer* held = nullptr;
  QImage newest;
  bool ended = false;

  // The loop is stopped first so that no callback runs during teardown; each later object is
  // destroyed before the one it was made from.
  ~State() {
    if (loop != nullptr) pw_thread_loop_stop(loop);
    if (stream != nullptr) pw_stream_destroy(stream);
    if (core != nullptr) pw_core_disconnect(core);
    if (context != nullptr) pw_context_destroy(context);
    if (loop != nullptr) pw_thread_loop_destroy(loop);
  }

  static void OnStateChanged(void* data, pw_stream_state, pw_stream_state now, const char*) {
    auto* self = static_cast<State*>(data);
    // Only these two states end the stream; once set, ended is never cleared.
    if (now != PW_STREAM_STATE_ERROR && now != PW_STREAM_STATE_UNCONNECTED) return;
    const std::lock_guard lock(self->mutex);
    self->ended = true;
  }

  // Once the format is agreed, ask for buffers in memory this process can map.
  static void OnParamChanged(void* data, uint32_t id, const spa_pod* param) {
    auto* self = static_cast<State*>(data);
    // Only a Format parameter carrying raw video is taken; anything else leaves `format` as it
    // was.
    if (param == nullptr || id != SPA_PARAM_Format) return;
    uint32_t mediaType = 0;
    uint32_t mediaSubtype = 0;
    if (spa_format_parse(param, &mediaType, &mediaSubtype) < 0 ||
        mediaType != SPA_MEDIA_TYPE_video || mediaSubtype != SPA_MEDIA_SUBTYPE_raw) {
      return;
    }
    if (spa_format_video_raw_parse(param, &self->format) < 0) return;
    // The pod is read only during pw_stream_update_params, so this stack buffer can hold it.
    uint8_t buffer[256];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
    const spa_pod* params[] = {static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_dataType,
        SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemFd) | (1 << SPA_DATA_MemPtr))))};
    pw_stream_update_params(self->stream, params, 1);
  }

  static void OnProcess(void* data) {
    auto* self = static_cast<State*>(data);
    // Only the newest of the frames waiting counts.
    pw_buffer* newest = nullptr;
    // Each older buffer goes back at once so PipeWire can reuse it: with A, B and C waiting, A
    // returns when B is taken, B when C is, and C is kept.
    while (pw_buffer* next = pw_stream_dequeue_buffer(self->stream)) {
      if (newest != nullptr) pw_stream_queue_buffer(self->stream, newest);
      newest = next;
    }
    if (newest == nullptr) return;
    const spa_data& plane = newest->buffer->datas[0];
    // A frame that only moved the pointer carries no picture.
    if (plane.data != nullptr && plane.chunk->size > 0 &&
        (plane.chunk->flags & SPA_CHUNK_FLAG_CORRUPTED) == 0) {
      const QSize size(static_cast<int>(self->format.size.width),
                       static_cast<int>(self->format.size.height));
      // A chunk without a stride is taken as tightly packed, 4 bytes a pixel: 1920 pixels wide
      // gives 7680.
      const int stride = plane.chunk->stride > 0 ? plane.chunk->stride : size.width() * 4;
      // Both clamps keep the view inside the mapped area: offset 100, maxsize 1000 and size 2000
      // give 900 bytes, and ImageFromRawVideo refuses a frame they cannot hold.
      const uint32_t offset = std::min(plane.chunk->offset, plane.maxsize);
      QImage frame = ImageFromRawVideo(static_cast<const uchar*>(plane.data) + offset,
                                       std::min(plane.chunk->size, plane.maxsize - offset), size,
                                       stride, self->format.format);
      if (!frame.isNull()) {
        const std::lock_guard lock(self->mutex);
        self->newest = std::move(frame);
        // After the swap the new buffer is held and the local holds the one held before (or null);
        // swapping under the mutex means no reader sees an image whose buffer was already
        // returned.
        std::swap(self->held, newest);
      }
    }
    // Either the buffer whose frame was refused or the one held until now.
    if (newest != nullptr) pw_stream_queue_buffer(self->stream, newest);
  }

  // A buffer's memory goes away with it (the format changed, the stream ended).
  static void OnRemoveBuffer(void* data, pw_buffer* buffer) {
    auto* self = static_cast<State*>(data);
    const std::lock_guard lock(self->mutex);
    // Any other buffer is already back with PipeWire; the image is dropped before its memory goes,
    // so HasFrame is false until the next frame.
    if (buffer != self->held) return;
    self->held = nullptr;
    self->newest = QImage();
  }
};

namespace {

pw_stream_events StreamEvents() {
  pw_stream_events events{};
  events.version = PW_VERSION_STREAM_EVENTS;
  events.state_changed = PipeWireFrames::State::OnStateChanged;
  events.param_changed = PipeWireFrames::State::OnParamChanged;
  events.process = PipeWireFrames::State::OnProcess;
  events.remove_buffer = PipeWireFrames::State::OnRemoveBuffer;
  return events;
}

// The stream keeps a pointer to this table, so it has to live for the whole program.
const pw_stream_events kStreamEvents = StreamEvents();

}  // namespace

std::unique_ptr<PipeWireFrames> PipeWireFrames::Connect(uint32_t nodeId, QString* problem,
                                                        int remoteFd) {
  InitialisePipeWireOnce();
  auto state = std::make_unique<State>();
  state->loop = pw_thread_loop_new("varnolet-screencast", nullptr);
  state->context = state->loop != nullptr
                       ? pw_context_new(pw_thread_loop_get_loop(state->loop), nullptr, 0)
                       : nullptr;
  // The State destructor tears down whatever was made before the failure.
  if (state->context == nullptr || pw_thread_loop_start(state->loop) < 0) {
    // PipeWire owns the remote only once it was given the connection.
    if (remoteFd >= 0) ::close(remoteFd);
    *problem = QStringLiteral("PipeWire: no thread loop or context");
    return nullptr;
  }
  // The loop thread already runs, so calls on its objects from here need its lock.
  pw_thread_loop_lock(state->loop);
  state->core = remoteFd >= 0 ? pw_context_connect_fd(state->context, remoteFd, nullptr, 0)
                              : pw_context_connect(state->context, nullptr, 0);
  if (state->core == nullptr) {
    // Unlocked before returning because the State destructor stops the loop, which waits for its
    // thread.
    pw_thread_loop_unlock(state->loop);
    *problem = QStringLiteral("PipeWire does not run: %1").arg(QString::fromLocal8Bit(strerror(errno)));
    return nullptr;
  }
  state->stream = pw_stream_new(
      state->core, "varnolet",
      pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY, "Capture",
                        PW_KEY_MEDIA_ROLE, "Screen", nullptr));
  // Moving the unique_ptr into PipeWireFrames later does not move the State, so this address stays
  // valid for the callbacks.
  pw_stream_add_listener(state->stream, &state->listener, &kStreamEvents, state.get());

  uint8_t buffer[1024];
  spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
  spa_rectangle defaultSize{320, 240};
  spa_rectangle smallest{1, 1};
  spa_rectangle largest{16384, 16384};
  // The size and rate ranges are wide so the compositor's own choice is accepted; the defaults
  // only open the offer.
  spa_fraction defaultRate{0, 1};
  spa_fraction slowest{0, 1};
  spa_fraction fastest{1000, 1};
  const spa_pod* params[] = {static_cast<const spa_pod*>(spa_pod_builder_add_object(
      &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
      SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw),
      SPA_FORMAT_VIDEO_format,
      SPA_POD_CHOICE_ENUM_Id(5, kFormats[0], kFormats[0], kFormats[1], kFormats[2], kFormats[3]),
      SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&defaultSize, &smallest, &largest),
      SPA_FORMAT_VIDEO_framerate,
      SPA_POD_CHOICE_RANGE_Fraction(&defaultRate, &slowest, &fastest)))};
  // MAP_BUFFERS has PipeWire map the MemFd buffers, so that plane.data points at the pixels in
  // OnProcess.
  const int connected = pw_stream_connect(
      state->stream, PW_DIRECTION_INPUT, nodeId,
      static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS),
      params, 1);
  pw_thread_loop_unlock(state->loop);
  if (connected < 0) {
    *problem = QStringLiteral("PipeWire refused the stream: %1").arg(spa_strerror(connected));
    return nullptr;
  }
  // The constructor is private, so make_unique cannot reach it.
  return std::unique_ptr<PipeWireFrames>(new PipeWireFrames(std::move(state)));
}

PipeWireFrames::PipeWireFrames(std::unique_ptr<State> state) : state_(std::move(state)) {}

PipeWireFrames::~PipeWireFrames() = default;

QImage PipeWireFrames::NewestBand(const QRect& source, const QRect& band) const {
  // The lock stays held through CutBand because `newest` shows a buffer's memory that OnProcess or
  // OnRemoveBuffer could otherwise give back meanwhile.
  const std::lock_guard lock(state_->mutex);
  if (state_->newest.isNull()) return {};
  return CutBand(state_->newest, source.isEmpty() ? state_->newest.rect() : source, band);
}

bool PipeWireFrames::HasFrame() const {
  const std::lock_guard lock(state_->mutex);
  return !state_->newest.isNull();
}

bool PipeWireFrames::Ended() const {
  const std::lock_guard lock(state_->mutex);
  return state_->ended;
}
