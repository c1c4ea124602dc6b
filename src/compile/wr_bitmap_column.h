#pragma once
// The compiled bitmap column: raster pictures (scanned cores, older paper logs),
// each stretched over a depth interval, either read from their files when drawn
// or embedded in the compiled log as BMP streams.
//
// Data holds one TBitmapRecord per interval. Linked pictures have one DText line
// per record, the file's full path, in record order; embedded ones have none and
// are found in ImbeddedPicts by the record's Offset and Size.
//
// Pictures are decoded only for the records on the band being drawn, two at most
// at once, and freed right after drawing. Embedded pictures compiled from their
// files are kept as the files' bytes (a photograph's JPEG, not its bitmap) and made
// BMP streams only when the log is saved, so memory follows two pictures however
// many the log has and however many workers draw.
#include "compile/wr_body.h"
#include "compile/wr_records.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>
#include <vector>

namespace wm {

class TDibGraphic;
class TWRProperties;

// One picture interval: 48 bytes, little-endian. HeaderPixels and FooterPixels
// are the picture rows at the interval's top and base; Index numbers the
// embedded picture or the file's DText line; Offset and Size place an embedded
// picture's BMP stream in ImbeddedPicts (both 0 for linked pictures).
struct TBitmapRecord {
    double Top = 0.0;
    double Base = 0.0;
    qint32 HeaderPixels = 0;
    qint32 FooterPixels = 0;
    qint64 Index = 0;
    qint64 Offset = 0;
    qint64 Size = 0;
    static constexpr auto Fields = std::tuple{&TBitmapRecord::Top, &TBitmapRecord::Base, &TBitmapRecord::HeaderPixels,
                                              &TBitmapRecord::FooterPixels, &TBitmapRecord::Index,
                                              &TBitmapRecord::Offset, &TBitmapRecord::Size};
    static constexpr int RecordSize = StoredSize(Fields);
};

// The rows of a picture between its calibration rows: header below 0 counts as
// 0, a footer below 0 or beyond the height as the last row, the footer row itself
// left out. A picture calibrated to its whole height (0 and its height), or rows
// that span nothing, come back whole.
QImage CalibratedRows(const QImage &picture, int headerPixels, int footerPixels);

// An embedded picture kept as the bytes of its file while the log is in memory. Its
// place among the embedded pictures is that of the BMP stream the file holds for it
// (Offset and StreamSize, as in its record), made again from FileBytes on Save.
struct TKeptPicture {
    qint64 Offset = 0;
    qint64 StreamSize = 0;
    QByteArray FileBytes;
    // The file's kind by its extension, read as the picture was read when compiled.
    quint8 Kind = 0; // TImageKind
};

class TWRBitmapColumn : public TWRBodyRect {
public:
    TWRBitmapColumn();
    QString ClassName() const override { return QStringLiteral("TWRBitmapColumn"); }

    // Every record on the page whose picture can be read, its interval filled
    // from the column's left edge; a picture that cannot be found or decoded
    // draws nothing and leaves the other records as they are.
    void Draw(TWRDraw &draw) override;
    // The body column's tags and the four switches.
    void DescribeProperties(TWRProperties &properties) override;
    // The described tags, then the embedded pictures when there are some to keep.
    bool Save(TWRWriter &writer) override;
    // A picture block whose length is negative or larger than what is left of
    // the stream fails the object before anything of its size is made.
    void LoadProperty(quint8 tag, TWRReader &reader) override;
    bool OptionsDialog() override { return false; }

    // The picture of record n: decoded from ImbeddedPicts (nothing when Offset
    // and Size do not lie inside it) or read from line n of DText; nullptr
    // when there is none to read.
    std::unique_ptr<TDibGraphic> Picture(const TBitmapRecord &record, int n) const;

    // Each picture fills the column's width; clear: its width follows its
    // aspect ratio.
    bool Stretch = false;
    // An outline in the column's pen around each picture.
    bool Frame = false;
    // The pictures are in ImbeddedPicts rather than in files.
    bool Imbed = false;
    // A picture wider than the column at its scale is cut at the column's
    // width rather than overflowing.
    bool ClipWidth = false;
    // The embedded pictures as BMP streams, one after the other, as read from a
    // compiled-log file; the pictures kept as file bytes follow them.
    QByteArray ImbeddedPicts;
    std::vector<TKeptPicture> KeptPictures;
    // The length of the embedded pictures' block in the file.
    qint64 EmbeddedSize() const;
    // The block as the file holds it: ImbeddedPicts and the BMP stream of each kept
    // picture; empty when a kept picture no longer gives the stream it was placed by.
    QByteArray EmbeddedStreams() const;

};

// Registers the column by its class name.
void registerBitmapColumnClasses();

} // namespace wm
