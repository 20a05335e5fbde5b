#include "toolkit/Style.h"

#include "toolkit/PictureLookup.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QImageReader>
#include <QStyleOption>

namespace vexa::toolkit {
namespace {

// An icon of PNG files that are read the first time it is drawn or measured. Copies of the icon
// share the engine, and so what it has read.
class PngFilesIcon : public QIconEngine {
public:
    explicit PngFilesIcon(QStringList files) : files_(std::move(files)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return pixmap(size, mode, state).size();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return icon().pixmap(size / scale, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new PngFilesIcon(files_); }

private:
    const QIcon& icon() {
        if (!read_) {
            read_ = true;
            for (const QString& file : std::as_const(files_)) {
                QImageReader reader(file);
                readAsNamed(reader);
                if (const QImage image = reader.read(); !image.isNull())
                    icon_.addPixmap(QPixmap::fromImage(image));
            }
        }
        return icon_;
    }

    QStringList files_;
    bool read_ = false;
    QIcon icon_;
};

} // namespace

Style::Style(QStyle* base)
    : QProxyStyle(base),
      // The files and sizes of Qt's common style, which Fusion and Windows draw the arrow from.
      menuBarArrow_(new PngFilesIcon({
          QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-8.png"),
          QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-16.png"),
          QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-32.png"),
      })) {}

QIcon Style::standardIcon(StandardPixmap icon, const QStyleOption* option,
                          const QWidget* widget) const {
    // Right to left, which Vexa never is, Qt's own arrow points the other way.
    const Qt::LayoutDirection direction =
        option ? option->direction : QGuiApplication::layoutDirection();
    if (icon == SP_ToolBarHorizontalExtensionButton && direction == Qt::LeftToRight)
        return menuBarArrow_;
    return QProxyStyle::standardIcon(icon, option, widget);
}

} // namespace vexa::toolkit
