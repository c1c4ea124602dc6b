#pragma once
// The segments of a JPEG file ahead of its image data. The image library walks the
// metadata segments (Exif, XMP, IPTC) with readers that trust the counts and
// offsets inside them; a damaged Exif block has made it read far outside the file.
// The codec checks those blocks against the bytes present and then hands the
// library the file without them, as the program reads no metadata.
#include <QByteArray>
#include <QString>

namespace wm {

// Empty when the segments before the image data fit the file and every Exif block
// is a TIFF structure whose directories and values lie inside the block; else
// why not.
QString JpegMetadataProblem(const QByteArray &bytes);

// The file with its APP1 (Exif, XMP) and APP13 (IPTC) segments left out; the
// bytes unchanged when it holds none or its segments cannot be followed.
QByteArray JpegWithoutMetadata(const QByteArray &bytes);

} // namespace wm
