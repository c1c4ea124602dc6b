/*
 * Compresses an image to JPEG in one pass, taking its rows in bands and sending the packed bytes
 * through a fixed buffer into the band file. Open sets up the file and the compressor, WriteBand
 * converts and compresses row by row, and Commit ends the stream before the file is committed. The
 * library's callbacks find their shared TState again through client_data. A null state_ means that
 * no compression is running, as after a failure or Abandon, and WriteBand then refuses rows until
 * the next Open.
 */
#include "platform/jpeg_band_writer.h"

#include "platform/image_codec.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace wm {

// The library reports errors by calling error_exit, which must not return: it jumps
// back to the step that called the library. Every step is a function of its own whose
// locals have no destructors, so the jump skips nothing.
struct TJpegBandWriter::TState {
    jpeg_compress_struct Compress{};
    jpeg_error_mgr Errors{};
    jpeg_destination_mgr Destination{};
    std::jmp_buf Jump{};
    char Message[JMSG_LENGTH_MAX] = {};
    // Set once the compressor exists, so that close() destroys only what was created.
    bool Created = false;
    TBandFile *File = nullptr;
    bool WriteFailed = false;
    std::vector<JOCTET> Buffer;
};

namespace {

using TState = TJpegBandWriter::TState;

constexpr std::size_t kBufferBytes = 64 * 1024;

// The cast to the common type works because the compress structure begins with the same fields,
// client_data among them.
TState &StateOf(j_common_ptr info) { return *static_cast<TState *>(info->client_data); }

// The text is saved in Message before the jump, since libraryFailed reads it only after the step
// has returned false.
void JumpBack(j_common_ptr info)
{
    TState &state = StateOf(info);
    info->err->format_message(info, state.Message);
    std::longjmp(state.Jump, 1);
}

// Warnings (a quality the library rounds, say) change nothing in the file.
void KeepQuiet(j_common_ptr, int) {}

void StartBuffer(j_compress_ptr info)
{
    TState &state = StateOf(reinterpret_cast<j_common_ptr>(info));
    info->dest->next_output_byte = state.Buffer.data();
    info->dest->free_in_buffer = state.Buffer.size();
}

void Flush(TState &state, std::size_t bytes)
{
    // After a failed write the rest is thrown away; the file's error is kept and the
    // save given up when the step returns.
    if (state.WriteFailed || bytes == 0) return;
    if (!state.File->Write(QByteArray::fromRawData(reinterpret_cast<const char *>(state.Buffer.data()), qsizetype(bytes))))
        state.WriteFailed = true;
}

// Called when the buffer is full: the whole buffer counts then, whatever free_in_buffer says. TRUE
// is returned even after a failed write, so the library never suspends halfway through a row; the
// callers find the failure in WriteFailed.
boolean EmptyBuffer(j_compress_ptr info)
{
    TState &state = StateOf(reinterpret_cast<j_common_ptr>(info));
    Flush(state, state.Buffer.size());
    StartBuffer(info);
    return TRUE;
}

// Writes only the filled part: with 60,000 of the 65,536 bytes still free, 5,536 go out.
void EndBuffer(j_compress_ptr info)
{
    TState &state = StateOf(reinterpret_cast<j_common_ptr>(info));
    Flush(state, state.Buffer.size() - info->dest->free_in_buffer);
}

// The density the image library has always stored: dots per inch from the dots per
// metre that the pixels carry.
UINT16 JfifDensity(int dpi)
{
    // At 300 dpi this gives 11,811 dots per metre, which comes back as 299.9994; the added 0.5
    // makes the cut to an integer yield 300 and not 299. Zero or less counts as 1 dpi, and 65,535
    // is the most the field holds.
    const long dotsPerMeter = std::lround(std::max(dpi, 1) / 0.0254);
    return UINT16(std::min(0.5 + 0.0254 * double(dotsPerMeter), 65535.0));
}

bool StartCompress(TState &state, int width, int height, int components, int dpi, int quality)
{
    // Each step sets Jump anew, because jumping into a function that has already returned is
    // undefined. After a library error control arrives here a second time with 1, and the step
    // returns false.
    if (setjmp(state.Jump)) return false;
    jpeg_compress_struct &c = state.Compress;
    c.err = jpeg_std_error(&state.Errors);
    state.Errors.error_exit = JumpBack;
    state.Errors.emit_message = KeepQuiet;
    jpeg_create_compress(&c);
    c.client_data = &state;
    state.Created = true;
    state.Destination.init_destination = StartBuffer;
    state.Destination.empty_output_buffer = EmptyBuffer;
    state.Destination.term_destination = EndBuffer;
    c.dest = &state.Destination;
    c.image_width = JDIMENSION(width);
    c.image_height = JDIMENSION(height);
    c.input_components = components;
    c.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    // The defaults depend on the input colour space, so that is set before. They also reset
    // density and quality, so both are set after.
    jpeg_set_defaults(&c);
    c.X_density = c.Y_density = JfifDensity(dpi);
    c.density_unit = 1; // dots per inch
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    return true;
}

bool WriteRow(TState &state, JSAMPROW row)
{
    if (setjmp(state.Jump)) return false;
    jpeg_write_scanlines(&state.Compress, &row, 1);
    return true;
}

bool FinishCompress(TState &state)
{
    if (setjmp(state.Jump)) return false;
    jpeg_finish_compress(&state.Compress);
    return true;
}

} // namespace

TJpegBandWriter::TJpegBandWriter() = default;

TJpegBandWriter::~TJpegBandWriter() { close(); }

void TJpegBandWriter::close()
{
    if (state_ && state_->Created) jpeg_destroy_compress(&state_->Compress);
    state_.reset();
}

bool TJpegBandWriter::libraryFailed(const QString &fallback)
{
    // Both values are read before close(), which frees the state that holds them.
    const bool writeFailed = state_ && state_->WriteFailed;
    const QString message = state_ && state_->Message[0] ? QString::fromUtf8(state_->Message) : fallback;
    close();
    // A write the file refused has the file's own reason already.
    if (writeFailed || !file_.IsOpen()) {
        file_.Abandon();
        return false;
    }
    return file_.Fail(message);
}

bool TJpegBandWriter::Open(const QString &fileName, int width, int height, TPixelKind kind, int dpi, int quality)
{
    close();
    width_ = width;
    height_ = height;
    kind_ = kind;
    rowsDone_ = 0;
    if (!file_.OpenImage(fileName, width, height)) return false;
    if (const QString problem = JpegSizeProblem(width, height); !problem.isEmpty()) return file_.Fail(problem);
    // Every kind but Rgb24 is compressed as one grey channel, while row_ still gets the original
    // kind to convert from.
    const TPixelKind stored = kind == TPixelKind::Rgb24 ? TPixelKind::Rgb24 : TPixelKind::Gray8;
    state_ = std::make_unique<TState>();
    state_->File = &file_;
    state_->Buffer.resize(kBufferBytes);
    if (!StartCompress(*state_, width, height, ComponentsOf(stored), dpi, std::clamp(quality, 1, 100)))
        return libraryFailed(QStringLiteral("The JPEG writer could not start."));
    if (state_->WriteFailed) return libraryFailed(QString());
    row_.Reset(kind, true, width);
    return true;
}

bool TJpegBandWriter::WriteBand(const QImage &band)
{
    if (!state_) return false;
    const TPixelRows rows(band, kind_);
    // Checked before a row is compressed, so a refused band adds nothing to the stream; the save
    // is given up all the same.
    if (const QString problem = BandTakingProblem(band, rows, width_, height_, rowsDone_); !problem.isEmpty()) {
        close();
        return file_.Fail(problem);
    }
    for (int y = 0; y < rows.Height(); ++y) {
        // A failed write does not make the library call fail, so WriteFailed is tested after each
        // row too.
        if (!WriteRow(*state_, const_cast<JSAMPLE *>(row_.Pack(rows, y))) || state_->WriteFailed)
            return libraryFailed(QStringLiteral("The JPEG rows could not be written."));
        ++rowsDone_;
    }
    return true;
}

bool TJpegBandWriter::Commit()
{
    if (!state_) return file_.Commit();
    if (const QString problem = MissingRowsProblem(rowsDone_, height_); !problem.isEmpty()) {
        close();
        return file_.Fail(problem);
    }
    // Finishing flushes the last bytes through EndBuffer, so a full disk may show only here, in
    // WriteFailed.
    if (!FinishCompress(*state_) || state_->WriteFailed)
        return libraryFailed(QStringLiteral("The JPEG file could not be ended."));
    close();
    return file_.Commit();
}

void TJpegBandWriter::Abandon()
{
    close();
    file_.Abandon();
}

} // namespace wm
