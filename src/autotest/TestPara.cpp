/*
 * Reads and writes section TestPara of an IniFile: the test table record on one side and the bench
 * record (who tests, and how verdicts show) on the other. The table's plain keys and grid keys are
 * each listed once, in a template that is fed either an IniSectionReader or an IniSectionWriter,
 * so both directions use the same names in the same order. Reading must size the rows before the
 * grid template runs, because that template takes its row count from rows.size(). Bench and retry
 * keys bypass the section helpers and go straight to the IniFile.
 */
#include "autotest/TestPara.h"

#include "results/ResultDatabase.h"
#include "settings/IniFile.h"
#include "settings/IniSection.h"

namespace qs {

namespace {
// One section holds both the bench keys and the table keys; the two records read and write
// different keys in it.
const QString Section = QStringLiteral("TestPara");

// Every key of the section but the database name and the grid, in the file's order.
template <typename Keys, typename Record> void testParaKeys(Keys& keys, Record& r) {
    keys.integer("TestStepTotalIndex", r.TestStepTotalIndex);
    BatchInputKeys(keys, r.batch);
    keys.flag("CheckTestType", r.CheckTestType);
    keys.integer("TestTypeIndex", r.TestTypeIndex);
    keys.flag("CheckMAX", r.CheckMAX);
    keys.number("MAXFrom", r.MAXFrom);
    keys.number("MAXTo", r.MAXTo);
    keys.flag("CheckMIN", r.CheckMIN);
    keys.number("MINFrom", r.MINFrom);
    keys.number("MINTo", r.MINTo);
}

// The grid keys of the steps, after the database name: Grd<column>_<step>.
template <typename Keys, typename Record> void gridKeys(Keys& keys, Record& r) {
    // Keys are numbered from 1: step 3 gets six keys Grd<c>_3, with c taken in turn from
    // TestParaColumns.
    for (int row = 1; row <= r.rows.size(); ++row) {
        for (int i = 0; i < 6; ++i)
            keys.cell(QStringLiteral("Grd%1_%2").arg(TestParaColumns[i]).arg(row), r.rows[row - 1][i]);
    }
}
} // namespace

TestParaRecord ReadTestParaRecord(const IniFile& ini, const DecimalSeparators& separators) {
    TestParaRecord r;
    IniSectionReader reader(ini, Section, separators);
    testParaKeys(reader, r);
    // Clamped before resize, so a negative or oversized total in the file still yields between 1
    // and MaxTestSteps rows; for example, -5 becomes 0, which gives one row.
    r.TestStepTotalIndex = qBound(0, r.TestStepTotalIndex, MaxTestSteps - 1);
    reader.text(QStringLiteral("TestDBName"), r.TestDBName);
    // Must come before gridKeys, which reads as many rows as this creates.
    r.rows.resize(r.TestStepTotalIndex + 1);
    gridKeys(reader, r);
    // Every step starts at 0 retries; the loop below replaces an entry only when its key parses
    // into the allowed range.
    r.retries.fill(0, r.rows.size());
    for (int row = 1; row <= r.rows.size(); ++row) {
        bool ok = false;
        // The text is trimmed before toInt, so " 3 " reads as 3, while "abc" leaves ok false.
        const int retries = ini.readRawString(Section, QStringLiteral("GrdRetry_%1").arg(row), QString())
                                .trimmed()
                                .toInt(&ok);
        // Garbage or a count outside the range tries once, as a table without the key does.
        r.retries[row - 1] = ok && retries >= 0 && retries <= MaxTestRetries ? retries : 0;
    }
    // Read last, after the grid and retry keys, matching the write order.
    reader.flag("TestStopAtFirstFail", r.StopAtFirstFail);
    return r;
}

TestBenchRecord ReadTestBenchRecord(const IniFile& ini) {
    TestBenchRecord r;
    // Names may be longer than the section's usual read buffer.
    r.Operator = ini.readRawString(Section, QStringLiteral("Operator"), QString()).trimmed();
    // Any nonzero integer counts as set; a missing key reads as 0, so the flag is off. VerdictBox
    // below is the only flag that defaults to on (1) when its key is missing.
    r.SerialRequired = ini.readInteger(Section, QStringLiteral("SerialRequired"), 0) != 0;
    r.SchemeName = ini.readRawString(Section, QStringLiteral("SchemeName"), QString()).trimmed();
    r.VerdictScreen = ini.readInteger(Section, QStringLiteral("TestVerdictScreen"), 0) != 0;
    r.VerdictBox = ini.readInteger(Section, QStringLiteral("TestVerdictBox"), 1) != 0;
    return r;
}

// Flags are written as 0 or 1, which ReadTestBenchRecord's nonzero test reads back unchanged.
void WriteTestBenchRecord(IniFile& ini, const TestBenchRecord& r) {
    ini.writeString(Section, QStringLiteral("Operator"), r.Operator);
    ini.writeInteger(Section, QStringLiteral("SerialRequired"), r.SerialRequired ? 1 : 0);
    ini.writeString(Section, QStringLiteral("SchemeName"), r.SchemeName);
    ini.writeInteger(Section, QStringLiteral("TestVerdictScreen"), r.VerdictScreen ? 1 : 0);
    ini.writeInteger(Section, QStringLiteral("TestVerdictBox"), r.VerdictBox ? 1 : 0);
}

void WriteTestParaRecord(IniFile& ini, const TestParaRecord& r, const QString& systemSeparator) {
    IniSectionWriter writer(ini, Section, systemSeparator);
    testParaKeys(writer, r);
    // The name is passed through TrimTestDBName before it is stored.
    writer.text(QStringLiteral("TestDBName"), TrimTestDBName(r.TestDBName));
    gridKeys(writer, r);
    // retries.value gives 0 for a row beyond the vector's size, and qBound keeps each written
    // count within 0..MaxTestRetries, so reading the file back always passes the range check.
    for (int row = 1; row <= r.rows.size(); ++row)
        ini.writeInteger(Section, QStringLiteral("GrdRetry_%1").arg(row),
                         qBound(0, r.retries.value(row - 1), MaxTestRetries));
    writer.flag("TestStopAtFirstFail", r.StopAtFirstFail);
}

} // namespace qs
