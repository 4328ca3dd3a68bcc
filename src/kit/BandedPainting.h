#pragma once

#include <QRect>
#include <functional>

class QPainter;

// Painting that never waits on other threads. Qt's raster painting hands a
// fill of 96 spans or more (a span: a run of pixels of one coverage on one
// row) to Qt's global thread pool and waits for the pool's threads, which a
// busy machine or jobs that hold them keep waiting; a fill clipped to a
// region rather than a rectangle is cut into spans too. A view drawn on the
// window's thread while that must not wait draws its shapes a few device
// rows at a time, each band clipped to one rectangle: a row of a small
// shape has a few dozen spans at most.
namespace BandedPainting {

// Runs draw() once for each band of at most deviceRows device pixel rows
// of the area (in the painter's logical coordinates, without its world
// transform; within one rectangle of the region being painted), with the
// painter clipped to that band and its world transform as it was.
void inBands(QPainter& painter, const QRect& area, int deviceRows, const std::function<void()>& draw);

}
