#include "app/Style.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

namespace qs {

void ApplyApplicationStyle(QApplication& app) {
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x1e, 0x23, 0x2a));
    palette.setColor(QPalette::WindowText, QColor(0xdc, 0xe3, 0xea));
    palette.setColor(QPalette::Base, QColor(0x14, 0x18, 0x1d));
    palette.setColor(QPalette::AlternateBase, QColor(0x1b, 0x20, 0x27));
    palette.setColor(QPalette::Text, QColor(0xe6, 0xeb, 0xf0));
    palette.setColor(QPalette::Button, QColor(0x2b, 0x32, 0x3b));
    palette.setColor(QPalette::ButtonText, QColor(0xe6, 0xeb, 0xf0));
    palette.setColor(QPalette::Highlight, QColor(0x2f, 0x8f, 0xd8));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, QColor(0x2b, 0x32, 0x3b));
    palette.setColor(QPalette::ToolTipText, QColor(0xe6, 0xeb, 0xf0));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x70, 0x78, 0x80));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x70, 0x78, 0x80));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x70, 0x78, 0x80));
    app.setPalette(palette);
    app.setStyleSheet(QStringLiteral(R"(
QLabel { color: #c9d3dc; background: transparent; }
QLabel[statusLabel="true"] { color: #9fb0c0; }
QLabel#LabelPCControlNotice { color: #f0b95a; }
QPushButton[tabLabel="true"] { color: #9fb0c0; background: transparent; border: none; }
QPushButton[tabLabel="true"][current="true"] { color: #ffffff; }
QPushButton[tabLabel="true"]:focus { text-decoration: underline; }
QFrame[pagePanel="true"] { background: transparent; }
QProgressBar { border: 1px solid #3a4654; border-radius: 3px; background: #14181d; color: #e6ebf0; text-align: center; }
QProgressBar::chunk { background: #2f8fd8; }
)"));
}

} // namespace qs
