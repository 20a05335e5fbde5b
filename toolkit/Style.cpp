#include "toolkit/Style.h"

#include "toolkit/PictureLookup.h"

#include <QDir>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImageReader>
#include <QMap>
#include <QStyleOption>

namespace vexa::toolkit {
namespace {

// An icon of the PNG files of one folder whose names are a prefix and a size in pixels, read the
// first time it is drawn or measured. Copies of the icon share the engine, and so what it has read.
class PngFilesIcon : public QIconEngine {
public:
    PngFilesIcon(QString folder, QString prefix)
        : folder_(std::move(folder)), prefix_(std::move(prefix)) {}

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
    QIconEngine* clone() const override { return new PngFilesIcon(folder_, prefix_); }

private:
    const QIcon& icon() {
        if (!read_) {
            read_ = true;
            for (const QString& file : files()) {
                QImageReader reader(file);
                readAsNamed(reader);
                if (const QImage image = reader.read(); !image.isNull())
                    icon_.addPixmap(QPixmap::fromImage(image));
            }
        }
        return icon_;
    }

    // Smallest first, as Qt adds them: the sizes differ between Qt versions (6.8 added 128 px).
    QStringList files() const {
        QMap<int, QString> bySize;
        const QString suffix = QStringLiteral(".png");
        const QDir folder(folder_);
        for (const QString& name : folder.entryList({prefix_ + u'*' + suffix}, QDir::Files)) {
            bool number = false;
            const int size =
                QStringView(name)
                    .sliced(prefix_.size(), name.size() - prefix_.size() - suffix.size())
                    .toInt(&number);
            if (number)
                bySize.insert(size, folder.filePath(name));
        }
        return bySize.values();
    }

    QString folder_;
    QString prefix_;
    bool read_ = false;
    QIcon icon_;
};

} // namespace

Style::Style(QStyle* base)
    : QProxyStyle(base),
      // Qt's common style, which Fusion and Windows draw the arrow from, names its files by size
      // (toolbar-ext-h-16.png); the right-to-left ones have "rtl" before the size.
      menuBarArrow_(new PngFilesIcon(QStringLiteral(":/qt-project.org/styles/commonstyle/images"),
                                     QStringLiteral("toolbar-ext-h-"))) {}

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
