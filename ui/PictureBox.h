#pragma once
// A picture control: one stored picture from the resources drawn in a fixed
// box, at its natural size (cut off at the box), with the box sized to the
// picture, or stretched proportionally from the box's top-left corner. The
// pictures are PNGs rendered at build time at 1x, 2x and 3x (NAME.png,
// NAME@2x.png, NAME@3x.png); the box draws from the smallest one that has at
// least the device pixels it needs, so lines stay crisp on high-DPI screens.
// The background is left transparent so the page colour shows.

#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

class PictureBox : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString source READ source WRITE setSource)
  Q_PROPERTY(Placement placement READ placement WRITE setPlacement)

 public:
  enum Placement { Natural, AutoSize, Proportional };
  Q_ENUM(Placement)

  explicit PictureBox(QWidget* parent = nullptr);

  // A resource path such as ":/pictures/grades.png" (its 1x file).
  QString source() const { return source_; }
  void setSource(const QString& path);

  Placement placement() const { return placement_; }
  void setPlacement(Placement placement);

  // The picture's own size in pixels (its 1x file's width and height).
  QSize pictureSize() const;
  // Where the picture is drawn, in the box's coordinates, before clipping.
  QRect drawnRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString source_;
  Placement placement_ = Natural;
  QSize pictureSize_;
};
