#pragma once
// Images of one band size are made and dropped by the thousand while a log is
// exported. Each fresh one costs a page fault per 4 KiB on first touch, which on
// virtual machines outweighs drawing the band; their memory is therefore kept for
// the next band instead of going back to the system.
#include <QImage>

namespace wm {

// A w x h image of the format whose pixels come from the pool when one of that
// size was let go. Its contents are undefined (fill it). Any thread; the image
// may be dropped on any thread. Null when the memory cannot be had.
QImage PooledImage(int w, int h, QImage::Format format);

// Lets every kept buffer go (tests, and after an output when memory matters).
void ReleasePooledImages();

// Bytes the pool keeps now.
std::size_t PooledImageBytes();

} // namespace wm
