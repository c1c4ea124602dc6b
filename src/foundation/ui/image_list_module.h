#pragma once
#include <QList>
#include <QPixmap>
#include <QSize>

namespace wm {

// A list of same-sized images that tool buttons and labels draw from.
class TImageList {
public:
    explicit TImageList(QSize size) : fSize(size) {}
    QSize Size() const { return fSize; }
    int Count() const { return int(fImages.size()); }
    // Adds an image scaled to the list's size; returns its index.
    int Add(const QPixmap &image);
    QPixmap Image(int index) const { return fImages.value(index); }

private:
    QSize fSize;
    QList<QPixmap> fImages;
};

// The shared image lists of the program's forms: Image_List (16 by 16) and
// Label_List (14 wide, 60 high). They start empty; the log designer fills them.
class TImage_List_Module {
public:
    TImageList Image_List{QSize(16, 16)};
    TImageList Label_List{QSize(14, 60)};
};

// Created by CreateImageListModule at start-up, freed by FreeImageListModule.
TImage_List_Module *ImageListModule();
void CreateImageListModule();
void FreeImageListModule();

} // namespace wm
