#include "platform/jpeg_writer.h"

#include <QSaveFile>
#include <csetjmp>
#include <cstdio>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

namespace {

// libjpeg's own error handler ends the process; this one jumps back to the encoder instead.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

void JumpOnError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Collects the encoder's output in a byte array, a chunk at a time. libjpeg's own memory
// destination mallocs a buffer that destroying the encoder does not free, and that it may
// already have replaced when an error jumps out.
struct ByteArrayDestination {
  jpeg_destination_mgr base;
  QByteArray* bytes;
  JOCTET chunk[4096];
};

ByteArrayDestination& DestinationOf(j_compress_ptr info) {
  return *reinterpret_cast<ByteArrayDestination*>(info->dest);
}

void StartChunk(j_compress_ptr info) {
  ByteArrayDestination& destination = DestinationOf(info);
  destination.base.next_output_byte = destination.chunk;
  destination.base.free_in_buffer = sizeof destination.chunk;
}

boolean FlushChunk(j_compress_ptr info) {
  ByteArrayDestination& destination = DestinationOf(info);
  destination.bytes->append(reinterpret_cast<const char*>(destination.chunk),
                            sizeof destination.chunk);
  StartChunk(info);
  return TRUE;
}

void FinishChunks(j_compress_ptr info) {
  ByteArrayDestination& destination = DestinationOf(info);
  destination.bytes->append(
      reinterpret_cast<const char*>(destination.chunk),
      static_cast<qsizetype>(sizeof destination.chunk - destination.base.free_in_buffer));
}

// Encodes RGB888 rows into `bytes`. Kept free of C++ objects with destructors because an error
// leaves it through longjmp.
bool Encode(const QImage& rgb, int quality, QByteArray* bytes) {
  jpeg_compress_struct info;
  ErrorManager errors;
  ByteArrayDestination destination;
  destination.base.init_destination = StartChunk;
  destination.base.empty_output_buffer = FlushChunk;
  destination.base.term_destination = FinishChunks;
  destination.bytes = bytes;
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = JumpOnError;
  if (setjmp(errors.jump) != 0) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  info.dest = &destination.base;
  info.image_width = static_cast<JDIMENSION>(rgb.width());
  info.image_height = static_cast<JDIMENSION>(rgb.height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(info.next_scanline)));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

bool WriteJpeg(const QImage& image, const QString& path, int quality) {
  if (image.isNull()) return false;
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  QByteArray bytes;
  if (!Encode(rgb, quality, &bytes)) return false;
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}
