#pragma once

#include <QString>

#include <optional>

namespace qs {

class IniFile;
struct DecimalSeparators;
struct TestParaRecord;

// An engineer's lock on the test table and scheme: the password only as a salted PBKDF2-SHA256
// hash, and the digest of the scheme it locked. Kept in section TestPara after the older keys.
struct TestLockRecord {
    // "pbkdf2-sha256:<iterations>:<hex>"; empty when not locked.
    QString Hash;
    QString Salt;
    // TestSchemeDigest of the scheme locked.
    QString Digest;
    // The locked table's digest as its records name it (TestLockTableDigest): to find them, not
    // checked.
    QString TableDigest;
    bool isLocked() const { return !Hash.isEmpty(); }
};

TestLockRecord ReadTestLockRecord(const IniFile& ini);
// An unlocked record writes the keys empty, so a copy of an older lock in the file goes too.
void WriteTestLockRecord(IniFile& ini, const TestLockRecord& record);

// What a lock holds fixed: the table's digest (the one every record names) with each step's
// retries and the stop option.
QString TestSchemeDigest(const TestParaRecord& record, const DecimalSeparators& separators);

// A new lock of `digest` by `password`, with a fresh random salt.
TestLockRecord MakeTestLock(const QString& password, const QString& digest,
                            const QString& tableDigest = QString());
bool TestLockAccepts(const TestLockRecord& record, const QString& password);

// Why the lock did not change.
enum class LockRefusal {
    None,
    EmptyPassword,
    PasswordsDiffer, // the two entries to lock do not match
    WrongPassword,
    AlreadyLocked,
    NotLocked,
    NotSaved, // the lock's file beside the settings could not be written
};

// What became of a scheme, settings or configuration file's table offered to a bench.
enum class SchemeAdmission {
    Taken,
    // The bench is locked and the file's table is not the locked one.
    NotTheLockedScheme,
    // The file says locked, but its table is not the one its lock was made for.
    LockDoesNotMatch,
};

// The lock of one bench. Besides the settings' TestPara keys it keeps a copy of the locked scheme
// (with the lock) in TestLock.Gng beside the settings file, so a lock taken out of one of the two
// files by hand still holds and the locked table comes back. Only the password removes both.
class TestSchemeLock {
public:
    explicit TestSchemeLock(const QString& settingsPath = QString());
    void setSettingsPath(const QString& settingsPath);
    QString keptSchemePath() const { return m_keptPath; }

    bool isLocked() const { return m_record.isLocked(); }
    const TestLockRecord& record() const { return m_record; }

    // Locks `scheme`: the password twice, the same both times.
    LockRefusal Lock(const QString& password, const QString& repeated, const TestParaRecord& scheme,
                     const DecimalSeparators& separators);
    // A wrong password changes nothing.
    LockRefusal Unlock(const QString& password);

    // Takes up the lock kept beside the settings when this bench has none yet; the locked
    // scheme as kept, when there is one.
    std::optional<TestParaRecord> Restore(const DecimalSeparators& separators);
    // Whether `incoming` (read from `ini`) may replace the bench's scheme. A file's own lock is
    // taken up when the bench has none, even when its table is refused.
    SchemeAdmission Admit(const IniFile& ini, const TestParaRecord& incoming,
                          const DecimalSeparators& separators);
    // The same judgement, the bench's lock left as it is (a run that only reads the scheme).
    SchemeAdmission Check(const IniFile& ini, const TestParaRecord& incoming,
                          const DecimalSeparators& separators) const;

private:
    bool keep(const TestParaRecord& scheme, const DecimalSeparators& separators);

    QString m_keptPath;
    TestLockRecord m_record;
};

} // namespace qs
