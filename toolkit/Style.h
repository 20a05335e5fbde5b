#pragma once

#include <QIcon>
#include <QProxyStyle>

namespace vexa::toolkit {

// The application's style: the desktop's own, except for the arrow of a menu bar too narrow for
// its menus. Qt reads the arrow's PNG files for every bar as the bar is made, without
// naming their format, so the first frame of every window waited for each image plugin
// installed to be loaded and asked. Here every bar shares one arrow, read once, with its format
// named, the first time a bar draws it.
class Style : public QProxyStyle {
    Q_OBJECT

public:
    // Takes the base style over.
    explicit Style(QStyle* base);

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

private:
    QIcon menuBarArrow_;
};

} // namespace vexa::toolkit
