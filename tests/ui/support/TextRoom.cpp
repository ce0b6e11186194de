/*
 * Gathers every label, button and tab text of a window with the widget that shows it, then checks
 * each text against the font it is drawn in. For each text, the width laid out with the engine's
 * own glyph advances is compared with the width laid out with design metrics. Each font is also
 * compared with the bundled Tahoma of the same weight and, at 11 px, checked for its ascent and
 * descent. Width problems are reported one per caption. Font problems are gathered in a set, so a
 * font shared by many widgets is reported once.
 */
#include "support/TextRoom.h"

#include <QAbstractButton>
#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QRawFont>
#include <QSet>
#include <QTabBar>
#include <QTextLayout>

namespace velmaris::testing {

namespace {

// The width of `text` laid out on one line in `font`, with its glyphs'
// design widths or as the font engine has them.
qreal LaidOutWidth(const QFont& font, const QString& text, bool designWidths) {
  QTextLayout layout(text, font);
  QTextOption option;
  option.setUseDesignMetrics(designWidths);
  // No wrapping, so the one line holds the whole text and its natural width is the width of the
  // full run.
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  return line.isValid() ? line.naturalTextWidth() : 0;
}

// Whether `font` draws with the program's own Tahoma, whose glyph widths
// the layout was made with, and not with a Tahoma of the system's.
bool IsTheBundledFont(const QFont& font) {
  QFile file(font.bold() ? QStringLiteral(":/fonts/tahomabd.ttf") : QStringLiteral(":/fonts/tahoma.ttf"));
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QRawFont bundled(file.readAll(), QFontInfo(font).pixelSize());
  const QByteArray widths = bundled.fontTable("hmtx");
  // The horizontal metrics tables hold every glyph's advance. An empty bundled table counts as not
  // the same font.
  return !widths.isEmpty() && QRawFont::fromFont(font).fontTable("hmtx") == widths;
}

}  // namespace

QStringList TextsOutOfTheirRoom(QWidget* window) {
  QList<QPair<QString, const QWidget*>> captions;
  for (const QLabel* label : window->findChildren<QLabel*>())
    if (!label->text().isEmpty() && label->textFormat() != Qt::RichText && !Qt::mightBeRichText(label->text()))
      captions.append({label->text(), label});
  for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
    if (!button->text().isEmpty()) captions.append({button->text(), button});
  for (const QTabBar* tabs : window->findChildren<QTabBar*>())
    for (int i = 0; i < tabs->count(); ++i) captions.append({tabs->tabText(i), tabs});

  QStringList wrong;
  QSet<QString> lines;
  for (const auto& [text, widget] : captions) {
    const QFont font = widget->font();
    const QFontMetricsF metrics(font);
    const qreal width = LaidOutWidth(font, text, false);
    const qreal design = LaidOutWidth(font, text, true);
    if (qAbs(width - design) > 1.0 / 64)
      wrong << QStringLiteral("\"%1\" (%2): %3 px wide, its design width %4 px")
                   .arg(text, widget->objectName())
                   .arg(width)
                   .arg(design);
    if (!IsTheBundledFont(font))
      lines << QStringLiteral("%1 at %2 px: not the program's own font").arg(font.family()).arg(QFontInfo(font).pixelSize());
    if (font.pixelSize() == 11 && (metrics.ascent() != 9 || metrics.descent() != 2))
      lines << QStringLiteral("%1 at 11 px: %2 px above the baseline and %3 below, where the layout has 9 and 2")
                   .arg(font.family())
                   .arg(metrics.ascent())
                   .arg(metrics.descent());
  }
  // A window with no captions fails too, so a search that found nothing cannot pass.
  if (captions.isEmpty()) wrong << QStringLiteral("no captions found");
  return wrong + QStringList(lines.begin(), lines.end());
}

}  // namespace velmaris::testing
