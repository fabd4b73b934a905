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
QLabel[panelTitle="true"] { color: #8fc4ee; font-weight: bold; }
QLabel[panelWarning="true"] { color: #f0b95a; }
QLabel[sweepValue="true"] { color: #ffffff; font-weight: bold; }
QPushButton[panelKey="true"] {
    color: #e6ebf0; border: 1px solid #46566a; border-radius: 4px; padding: 0 2px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #36414d, stop:1 #262c34); }
QPushButton[panelKey="true"]:hover { border-color: #2f8fd8; }
QPushButton[panelKey="true"]:pressed { background: #1f5f93; }
QPushButton[panelKey="true"]:focus { border-color: #5aa9e6; }
QPushButton[panelKey="true"]:disabled { color: #707880; border-color: #343c46; background: #20252b; }
QPushButton[keypadCancel="true"] { color: #f0b95a; }
QPushButton[keypadAffirm="true"] { color: #ffffff; border-color: #2f8fd8;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2f7fc0, stop:1 #1f5f93); }
QPushButton[keypadAffirm="true"]:pressed { background: #174a73; }
QRadioButton { color: #c9d3dc; background: transparent; spacing: 5px; }
QRadioButton::indicator { width: 10px; height: 10px; border-radius: 6px; border: 1px solid #6a7a8c; background: #14181d; }
QRadioButton::indicator:checked { border-color: #5aa9e6;
    background: qradialgradient(cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5, stop:0 #8fd0ff, stop:0.5 #2f8fd8, stop:0.6 #14181d); }
QRadioButton::indicator:hover { border-color: #2f8fd8; }
QRadioButton:disabled { color: #707880; }
QProgressBar { border: 1px solid #3a4654; border-radius: 3px; background: #14181d; color: #e6ebf0; text-align: center; }
QProgressBar::chunk { background: #2f8fd8; }
)"));
}

} // namespace qs
