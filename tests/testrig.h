#pragma once

// The main window on its automatic test page, as a user sees it: a settings file of its own in
// a temporary folder (which is also the program's folder: template, DB folder, schemes),
// either a simulated supply on a real pty or no supply at all. Message boxes are recorded and
// answered, and the scheme dialogs return `chosenFile`.

#include "autotest/TestGrid.h"
#include "autotest/TestPage.h"
#include "autotest/TestRunPanel.h"
#include "autotest/TestSequencer.h"
#include "autotest/TestSetPanel.h"
#include "autotest/TestSteps.h"
#include "formrig.h"
#include "results/ResultDatabase.h"
#include "widgets/NumericField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace qs {

struct TestRig : FormRig {
    static constexpr int TestPageIndex = 2; // every window of the rig opens on it

    explicit TestRig(Supply supply = Simulated, UiLanguage language = EnglishLanguage,
                     const QStringList& simArgs = {}, const std::function<void(IniFile&)>& prepare = {})
        : FormRig(language, simArgs, supply, prepare, TestPageIndex) {
        templateMade = ResultDatabase::CreateTemplate(dir.filePath(QStringLiteral("sysdb.dll")));
        hookDialogs();
    }

    static constexpr const char* HelperObjects[] = {"TestPage"};

    TestPage& page() { return *form->findChild<TestPage*>(QStringLiteral("TestPage")); }
    TestSetPanel& set() { return page().setPanel(); }
    TestRunPanel& run() { return page().runPanel(); }
    TestGrid& grid() { return *set().AdvStringGridTest; }

    // A new window on the same settings file; its dialogs answer like the old one's.
    void reopen() {
        open();
        hookDialogs();
    }

    void hookDialogs() {
        page().setFileChooser([this](bool save, const QString& title, const QString& folder, const QString&) {
            dialogs << QStringLiteral("%1|%2|%3").arg(save ? "save" : "open", title, folder);
            return chosenFile;
        });
    }

    void setStepTotal(int steps) { set().bsComboBoxTestStepTotal->setCurrentIndex(steps - 1); }
    // Row `row` as V, C, item, max, min and delay texts.
    void setRow(int row, const QStringList& cells) {
        const int columns[6] = {TestColVolt, TestColCurr, TestColItem, TestColMax, TestColMin, TestColDelay};
        for (int i = 0; i < 6; ++i)
            grid().setCellText(row, columns[i], cells.value(i));
    }

    // The records of DB/<name>.mdb, oldest first, without AUTOINC unless asked.
    QVector<QStringList> records(const QString& name = QStringLiteral("ZeVO"), bool withKey = false) {
        QVector<QStringList> rows;
        const QString connection = QStringLiteral("testrig-records");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(dir.filePath(QStringLiteral("DB/%1.mdb").arg(name)));
            if (db.open()) {
                QSqlQuery query(db);
                query.exec(QStringLiteral("select * from TestZeVO order by AUTOINC"));
                while (query.next()) {
                    QStringList row;
                    for (int column = withKey ? 0 : 1; column < 10; ++column)
                        row << query.value(column).toString();
                    rows << row;
                }
            }
        }
        QSqlDatabase::removeDatabase(connection);
        return rows;
    }

    bool templateMade = false;
    QString chosenFile;
    QStringList dialogs;
};

} // namespace qs
