#pragma once

#include <QImage>

class PaperMap;

// A grey picture of the screen as dark ink on white paper: every pixel by
// how far its level stands from the paper it lies on (see PaperMap), so
// light text on a dark header and dark text on a white body both come out
// dark on white, and the ink of each paper as dark as the ink of any other
// (a paper's faint ink is made as dark as clear ink). Flat paper, of whatever level,
// comes out white: a band of desktop, an empty part of a window and the
// seam between two papers make no mark.
namespace InkPicture {
// `grey` and `papers` of one picture; the result is grey, one byte a pixel.
QImage of(const QImage& grey, const PaperMap& papers);
}
