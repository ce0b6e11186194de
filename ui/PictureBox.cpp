#include "ui/PictureBox.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmapCache>
#include <QtDebug>

namespace {

QSize readPictureSize(const QString& path) {
  if (path.isEmpty()) return {};
  QImageReader reader(path);
  return reader.size();
}

// The file of `path` drawn at `scale` times its size: "NAME@2x.png" beside
// "NAME.png", as Qt names high-DPI variants.
QString scaledVariant(const QString& path, int scale) {
  if (scale == 1) return path;
  const QFileInfo info(path);
  const QString name = QStringLiteral("%1@%2x.%3").arg(info.completeBaseName()).arg(scale).arg(info.suffix());
  return info.path() + u'/' + name;
}

// The picture at exactly `pixels` device pixels with a transparent
// background, from the smallest variant (1x, 2x, 3x) that has at least as
// many pixels, so a picture is only ever scaled down (or not at all).
QImage renderPicture(const QString& path, QSize natural, QSize pixels) {
  QImage raster;
  for (int scale = 1; scale <= 3; ++scale) {
    const QSize size = natural * scale;
    const QString file = scaledVariant(path, scale);
    if (scale > 1 && !QFileInfo::exists(file)) break;
    QImage candidate(file);
    if (candidate.isNull()) break;
    raster = candidate;
    if (size.width() >= pixels.width() && size.height() >= pixels.height()) break;
  }
  if (raster.isNull()) {
    QImage empty(pixels, QImage::Format_ARGB32_Premultiplied);
    empty.fill(Qt::transparent);
    return empty;
  }
  if (raster.size() != pixels) raster = raster.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return raster.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
  // The pictures only show; clicks belong to whatever lies beneath.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
}

void PictureBox::setSource(const QString& path) {
  source_ = path;
  pictureSize_ = readPictureSize(path);
  if (!path.isEmpty() && pictureSize_.isEmpty())
    qWarning("PictureBox: cannot read the picture %s", qUtf8Printable(path));
  if (placement_ == AutoSize && !pictureSize_.isEmpty()) resize(pictureSize_);
  update();
}

void PictureBox::setPlacement(Placement placement) {
  placement_ = placement;
  if (placement_ == AutoSize && !pictureSize_.isEmpty()) resize(pictureSize_);
  update();
}

QSize PictureBox::pictureSize() const { return pictureSize_; }

// Proportional placement keeps the picture's ratio r = width / height and cuts
// the scaled side to a whole pixel; the result sits at the box's top-left
// corner, so the unused strip is at the right or bottom:
//   picture 300x235 in a 397x312 box -> 397x310 (397 / 1.2766 = 310.98 -> 310)
//   picture 100x200 in a 300x300 box -> 150x300
QRect PictureBox::drawnRect() const {
  if (pictureSize_.isEmpty()) return {};
  if (placement_ != Proportional) return QRect(QPoint(0, 0), pictureSize_);

  const int boxW = width();
  const int boxH = height();
  if (boxW <= 0 || boxH <= 0) return {};
  const double r = double(pictureSize_.width()) / double(pictureSize_.height());
  int w = 0;
  int h = 0;
  if (pictureSize_.width() >= pictureSize_.height()) {
    w = boxW;
    h = int(double(boxW) / r);
    if (h > boxH) {
      h = boxH;
      w = int(double(boxH) * r);
    }
  } else {
    h = boxH;
    w = int(double(boxH) * r);
    if (w > boxW) {
      w = boxW;
      h = int(double(boxW) / r);
    }
  }
  return QRect(0, 0, w, h);
}

void PictureBox::paintEvent(QPaintEvent*) {
  const QRect target = drawnRect();
  if (target.isEmpty()) return;
  const qreal dpr = devicePixelRatioF();
  const QSize pixels = (QSizeF(target.size()) * dpr).toSize();

  const QString key = QStringLiteral("PictureBox|%1|%2x%3").arg(source_).arg(pixels.width()).arg(pixels.height());
  QPixmap pixmap;
  if (!QPixmapCache::find(key, &pixmap)) {
    pixmap = QPixmap::fromImage(renderPicture(source_, pictureSize_, pixels));
    QPixmapCache::insert(key, pixmap);
  }
  pixmap.setDevicePixelRatio(dpr);

  QPainter painter(this);
  painter.drawPixmap(target.topLeft(), pixmap);
}
