// Renders SVG pictures to PNG files for the program's resources, so the
// program itself needs no SVG renderer (there is none in the Windows build).
//
//   velmaris_render_pictures --fonts DIR [--font FILE]... OUT_DIR SOURCE.svg...
//   velmaris_render_pictures --ico OUT.ico SOURCE.svg
//
// For each SOURCE it writes NAME.png at the picture's own size, NAME@2x.png
// and NAME@3x.png at two and three times that size, each drawn from the
// vector source (never scaled from another raster) on a transparent ground.
// The texts are drawn with the fonts given, and with nothing else: "Tahoma"
// is the bundled Tahoma, "serif" and "sans-serif" map to the files given, so
// the fonts installed on the building machine do not change a pixel.

#include <QCoreApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>

#include <cstdio>

namespace {

int fail(const QString& message) {
  std::fprintf(stderr, "velmaris_render_pictures: %s\n", qPrintable(message));
  return 1;
}

QImage render(QSvgRenderer& renderer, QSize pixels) {
  QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
  renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
  painter.end();
  return image;
}

// A Windows icon file holding PNG images, largest last, as Windows Vista and
// later read it (and windres and NSIS embed it).
bool writeIco(QSvgRenderer& renderer, const QString& path) {
  const int sizes[] = {16, 20, 24, 32, 40, 48, 64, 256};
  QList<QByteArray> images;
  for (int n : sizes) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!render(renderer, QSize(n, n)).save(&buffer, "PNG")) return false;
    images.append(png);
  }
  QByteArray out;
  auto put16 = [&out](quint16 v) { out.append(char(v & 0xff)).append(char(v >> 8)); };
  auto put32 = [&out](quint32 v) {
    for (int i = 0; i < 4; ++i) out.append(char((v >> (8 * i)) & 0xff));
  };
  const int count = int(std::size(sizes));
  put16(0);
  put16(1);
  put16(quint16(count));
  quint32 offset = 6 + 16 * quint32(count);
  for (int i = 0; i < count; ++i) {
    const int n = sizes[i];
    out.append(char(n >= 256 ? 0 : n)).append(char(n >= 256 ? 0 : n));
    out.append(char(0)).append(char(0));
    put16(1);
    put16(32);
    put32(quint32(images[i].size()));
    put32(offset);
    offset += quint32(images[i].size());
  }
  for (const QByteArray& png : images) out.append(png);
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(out) == out.size() && file.flush();
}

}  // namespace

int main(int argc, char** argv) {
  // No window system is needed or wanted on the building machine.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);

  if (args.size() == 3 && args[0] == QLatin1String("--ico")) {
    QSvgRenderer renderer(args[2]);
    if (!renderer.isValid()) return fail(QStringLiteral("cannot read %1").arg(args[2]));
    if (!writeIco(renderer, args[1])) return fail(QStringLiteral("cannot write %1").arg(args[1]));
    return 0;
  }

  QStringList fontFiles;
  while (args.size() >= 2 && args[0] == QLatin1String("--font")) {
    fontFiles << args[1];
    args = args.mid(2);
  }
  if (args.size() < 2) {
    return fail(QStringLiteral("usage: velmaris_render_pictures [--font FILE]... OUT_DIR SOURCE.svg... | "
                               "--ico OUT.ico SOURCE.svg"));
  }
  // The generic families the pictures name, mapped to the first family of
  // the files given with that style, so only those files are ever used.
  QStringList serif, sans;
  for (const QString& file : fontFiles) {
    const int id = QFontDatabase::addApplicationFont(file);
    if (id < 0) return fail(QStringLiteral("cannot load the font %1").arg(file));
    for (const QString& family : QFontDatabase::applicationFontFamilies(id)) {
      QStringList& list = family.contains(QLatin1String("Serif")) ? serif : sans;
      if (!list.contains(family)) list << family;
    }
  }
  if (!serif.isEmpty()) QFont::insertSubstitutions(QStringLiteral("serif"), serif);
  if (!sans.isEmpty()) QFont::insertSubstitutions(QStringLiteral("sans-serif"), sans);

  const QDir out(args[0]);
  if (!out.exists() && !QDir().mkpath(out.path())) return fail(QStringLiteral("cannot make %1").arg(out.path()));
  for (const QString& source : args.mid(1)) {
    QSvgRenderer renderer(source);
    if (!renderer.isValid()) return fail(QStringLiteral("cannot read %1").arg(source));
    const QSize size = renderer.defaultSize();
    const QString base = QFileInfo(source).completeBaseName();
    for (int scale : {1, 2, 3}) {
      const QString name = scale == 1 ? base + QStringLiteral(".png") : base + QStringLiteral("@%1x.png").arg(scale);
      const QString path = out.filePath(name);
      if (!render(renderer, size * scale).save(path, "PNG")) return fail(QStringLiteral("cannot write %1").arg(path));
    }
  }
  return 0;
}
