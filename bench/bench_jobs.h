#pragma once
// Pieces the output benchmarks build their jobs from alike.
#include "design/ld_base_list.h"
#include "design/ld_raster_well_tadpole.h"
#include "logview/log_document.h"
#include "logview/pdf_export.h"

#include <QString>

#include <memory>

namespace wm::bench {

// A body column of embedded pictures from the data table "Photos", each stretched
// to the column's width, at location.
inline void AddPhotoColumn(TldBaseList &design, const TRect &location)
{
    auto photos = std::make_unique<TldRasterColumn>(&design, nullptr, liBody);
    photos->EntName = QStringLiteral("Photos");
    photos->Location = location;
    photos->Imbed = true;
    photos->Stretch = true;
    design.Add(std::move(photos));
}

// Every page of the log into one PDF of page images at dpi, nothing opened after.
inline TPdfOptions EveryPagePdf(TLogDocument &doc, int dpi)
{
    TPdfOptions o = DefaultPdfOptions(doc);
    o.Dpi = dpi;
    o.OnePage = false;
    o.AutoDisplay = false;
    o.StartPage = 1;
    o.EndPage = doc.GetPageCount();
    return o;
}

} // namespace wm::bench
