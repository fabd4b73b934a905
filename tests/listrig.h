#pragma once

// The main window on its LIST page, as a user sees it: a settings file of its own in a
// temporary folder, either a simulated supply on a real pty or no supply at all. Message boxes
// are recorded and answered (questions with `answer`), so a test fails instead of hanging.

#include "formrig.h"
#include "link/InstrumentLink.h"
#include "list/ListPage.h"
#include "list/ListRunPanel.h"
#include "list/ListSetPanel.h"
#include "list/ProgramGrid.h"
#include "widgets/NumericField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

namespace qs {

struct ListRig : FormRig {
    static constexpr int ListPageIndex = 1; // every window of the rig opens on it

    explicit ListRig(Supply supply = Simulated, UiLanguage language = EnglishLanguage,
                     const QStringList& simArgs = {})
        : FormRig(language, simArgs, supply, {}, ListPageIndex) {}

    // Objects the helpers below look up by name and use at once; a test requires them first
    // (QS_REQUIRE_NAMED), so that one missing fails that test instead of the whole program.
    static constexpr const char* HelperObjects[] = {"ListPage"};

    ListPage& page() { return *form->findChild<ListPage*>(QStringLiteral("ListPage")); }
    ListSetPanel& set() { return page().setPanel(); }
    ListRunPanel& run() { return page().runPanel(); }
    ProgramGrid& grid() { return *set().AdvStringGridProgram; }

    // Batch-fills rows `from`..`to` of the edit file with index `fileIndex`.
    void batchSet(int fileIndex, int from, int to, double v1, double v2, double c1, double c2, double t) {
        set().bsComboBoxProgramFileNum->setCurrentIndex(fileIndex);
        const int first = set().bsComboBoxProgramStepFrom->itemText(0).toInt();
        set().bsComboBoxProgramStepFrom->setCurrentIndex(from - first);
        set().bsComboBoxProgramStepTo->setCurrentIndex(to - first);
        set().iAnalogProgramSetVFrom->setValue(v1);
        set().iAnalogProgramSetVTo->setValue(v2);
        set().iAnalogProgramSetCFrom->setValue(c1);
        set().iAnalogProgramSetCTo->setValue(c2);
        set().iAnalogProgramDelay->setValue(t);
        set().ButtonProgramBatchSet->click();
    }

    // Run file (0-based) and step count as the user picks them.
    void chooseRun(int fileIndex, int stepCount, int option) {
        run().bsComboBoxProgramRunFileNum->setCurrentIndex(fileIndex);
        run().bsComboBoxProgramRunFileStepCount->setCurrentIndex(stepCount - 2);
        run().setRunOption(option);
    }
};

} // namespace qs
