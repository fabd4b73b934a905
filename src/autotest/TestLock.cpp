/*
 * Keeps an engineer's password lock on the test scheme, both in the settings' TestPara keys and in
 * a kept copy named TestLock.Gng beside the settings file. MakeTestLock and TestLockAccepts handle
 * the salted PBKDF2-SHA256 hash, and TestSchemeDigest fingerprints the table together with each
 * step's retries and the stop option. TestSchemeLock holds the bench's current record and uses
 * those helpers: Lock writes the kept copy, Unlock removes it, Restore takes it back up at start,
 * and Check and Admit judge a scheme read from a file against the bench's lock or the file's own
 * lock.
 */
#include "autotest/TestLock.h"

#include "autotest/TestPara.h"
#include "autotest/TestTable.h"
#include "settings/IniFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace qs {

namespace {
const QString Section = QStringLiteral("TestPara");
const QString HashKey = QStringLiteral("TestLockHash");
const QString SaltKey = QStringLiteral("TestLockSalt");
const QString DigestKey = QStringLiteral("TestLockDigest");
const QString TableDigestKey = QStringLiteral("TestLockTableDigest");
const QString KeptSchemeName = QStringLiteral("TestLock.Gng");
const QString Scheme = QStringLiteral("pbkdf2-sha256");
// Stored in the hash text, so a later change to this count still lets older hashes be checked with
// the count they were made with.
constexpr int Iterations = 20000;
constexpr int KeyBytes = 32;
constexpr int SaltBytes = 16;

// The password goes in as UTF-8 and comes out as KeyBytes (32) raw bytes, which callers turn into
// 64 hex characters.
QByteArray derive(const QString& password, const QByteArray& salt, int iterations) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              KeyBytes);
}
} // namespace

TestLockRecord ReadTestLockRecord(const IniFile& ini) {
    TestLockRecord r;
    // Raw reads, trimmed, so stray spaces around a hand-edited value still compare equal to the
    // written form.
    r.Hash = ini.readRawString(Section, HashKey, QString()).trimmed();
    r.Salt = ini.readRawString(Section, SaltKey, QString()).trimmed();
    r.Digest = ini.readRawString(Section, DigestKey, QString()).trimmed();
    r.TableDigest = ini.readRawString(Section, TableDigestKey, QString()).trimmed();
    return r;
}

void WriteTestLockRecord(IniFile& ini, const TestLockRecord& r) {
    ini.writeString(Section, HashKey, r.Hash);
    ini.writeString(Section, SaltKey, r.Salt);
    ini.writeString(Section, DigestKey, r.Digest);
    ini.writeString(Section, TableDigestKey, r.TableDigest);
}

// The text hashed is the table digest, then "\nretries" with one ",n" per row, then "\nstop 0" or
// "\nstop 1". Missing retries count as 0 and each value is clamped, so two rows with retries {-1}
// give ",0,0".
QString TestSchemeDigest(const TestParaRecord& record, const DecimalSeparators& separators) {
    QByteArray text = TestTable::FromRecord(record, separators).digest().toLatin1();
    text += "\nretries";
    for (int row = 0; row < record.rows.size(); ++row)
        text += ',' + QByteArray::number(qBound(0, record.retries.value(row), MaxTestRetries));
    text += record.StopAtFirstFail ? "\nstop 1" : "\nstop 0";
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
}

TestLockRecord MakeTestLock(const QString& password, const QString& digest, const QString& tableDigest) {
    QByteArray salt(SaltBytes, Qt::Uninitialized);
    // SaltBytes / 4 = 4 words of 32 bits fill the 16 bytes of the salt exactly.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), SaltBytes / 4);
    TestLockRecord r;
    r.Salt = QString::fromLatin1(salt.toHex());
    // The result reads "pbkdf2-sha256:20000:" followed by the 64 hex digits of the derived key.
    r.Hash = QStringLiteral("%1:%2:%3")
                 .arg(Scheme)
                 .arg(Iterations)
                 .arg(QString::fromLatin1(derive(password, salt, Iterations).toHex()));
    r.Digest = digest;
    r.TableDigest = tableDigest;
    return r;
}

bool TestLockAccepts(const TestLockRecord& record, const QString& password) {
    // Any hash that is not exactly three colon-separated fields with this scheme name refuses
    // every password, an empty hash included.
    const QStringList parts = record.Hash.split(QLatin1Char(':'));
    if (parts.size() != 3 || parts[0] != Scheme)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // A hash edited by hand to a cheap count is no easier to pass: it no longer matches.
    if (!ok || iterations < 1 || iterations > 10'000'000)
        return false;
    const QByteArray expected = QByteArray::fromHex(parts[2].toLatin1());
    // The salt is hex in the record; the derivation is redone with the count read from the hash
    // itself, not with Iterations.
    const QByteArray got = derive(password, QByteArray::fromHex(record.Salt.toLatin1()), iterations);
    if (expected.size() != got.size())
        return false;
    // Compared in full, whatever differs first.
    char differ = 0;
    for (int i = 0; i < got.size(); ++i)
        differ |= char(expected[i] ^ got[i]);
    return differ == 0;
}

TestSchemeLock::TestSchemeLock(const QString& settingsPath) {
    setSettingsPath(settingsPath);
}

void TestSchemeLock::setSettingsPath(const QString& settingsPath) {
    // With no settings path the bench keeps no copy: keep then does nothing and Unlock removes
    // nothing.
    m_keptPath =
        settingsPath.isEmpty() ? QString() : QFileInfo(settingsPath).absoluteDir().filePath(KeptSchemeName);
}

// Writes the scheme and the current lock record together into a fresh kept file; true without
// writing when there is no kept path.
bool TestSchemeLock::keep(const TestParaRecord& scheme, const DecimalSeparators& separators) {
    if (m_keptPath.isEmpty())
        return true;
    // Removed first, so keys of an earlier kept scheme cannot survive into the new copy.
    QFile::remove(m_keptPath);
    IniFile ini(m_keptPath);
    WriteTestParaRecord(ini, scheme, separators.SystemDecimalSeparator);
    WriteTestLockRecord(ini, m_record);
    return ini.save();
}

LockRefusal TestSchemeLock::Lock(const QString& password, const QString& repeated,
                                 const TestParaRecord& scheme, const DecimalSeparators& separators) {
    // Refusals are checked in this order, so an already locked bench reports AlreadyLocked before
    // any password check.
    if (isLocked())
        return LockRefusal::AlreadyLocked;
    if (password.isEmpty())
        return LockRefusal::EmptyPassword;
    if (password != repeated)
        return LockRefusal::PasswordsDiffer;
    m_record = MakeTestLock(password, TestSchemeDigest(scheme, separators),
                            TestTable::FromRecord(scheme, separators).digest());
    // If the kept copy cannot be saved, the record is cleared again so the bench is not left
    // locked in memory only.
    if (!keep(scheme, separators)) {
        m_record = TestLockRecord();
        return LockRefusal::NotSaved;
    }
    return LockRefusal::None;
}

LockRefusal TestSchemeLock::Unlock(const QString& password) {
    // A wrong password returns before any file is touched, which keeps the kept copy and the
    // record as they were.
    if (!isLocked())
        return LockRefusal::NotLocked;
    if (!TestLockAccepts(m_record, password))
        return LockRefusal::WrongPassword;
    // The kept copy goes first: a copy left behind would lock the bench again at the next start.
    if (!m_keptPath.isEmpty() && QFile::exists(m_keptPath) && !QFile::remove(m_keptPath))
        return LockRefusal::NotSaved;
    m_record = TestLockRecord();
    return LockRefusal::None;
}

std::optional<TestParaRecord> TestSchemeLock::Restore(const DecimalSeparators& separators) {
    // Returns the kept scheme only when the kept file exists, carries a lock, that lock's hash is
    // the bench's, and the scheme still hashes to the locked digest.
    if (m_keptPath.isEmpty() || !QFileInfo(m_keptPath).isFile())
        return std::nullopt;
    const IniFile ini(m_keptPath);
    const TestLockRecord kept = ReadTestLockRecord(ini);
    if (!kept.isLocked())
        return std::nullopt;
    // A bench with no lock yet adopts the kept one here, and stays locked even when the scheme
    // check below fails.
    if (!isLocked())
        m_record = kept;
    // A bench already holding a different lock ignores the kept copy.
    if (kept.Hash != m_record.Hash)
        return std::nullopt;
    TestParaRecord scheme = ReadTestParaRecord(ini, separators);
    if (TestSchemeDigest(scheme, separators) != m_record.Digest)
        return std::nullopt;
    return scheme;
}

SchemeAdmission TestSchemeLock::Check(const IniFile& ini, const TestParaRecord& incoming,
                                      const DecimalSeparators& separators) const {
    const QString digest = TestSchemeDigest(incoming, separators);
    // A locked bench takes only the very scheme it locked, whatever lock the file carries.
    if (isLocked())
        return digest == m_record.Digest ? SchemeAdmission::Taken : SchemeAdmission::NotTheLockedScheme;
    const TestLockRecord own = ReadTestLockRecord(ini);
    // An unlocked bench takes any file without a lock, or a locked file whose own lock digest
    // matches its table.
    return own.isLocked() && own.Digest != digest ? SchemeAdmission::LockDoesNotMatch
                                                  : SchemeAdmission::Taken;
}

SchemeAdmission TestSchemeLock::Admit(const IniFile& ini, const TestParaRecord& incoming,
                                      const DecimalSeparators& separators) {
    // Judged before the file's lock is adopted, so the answer is the one an unlocked bench would
    // give.
    const SchemeAdmission admission = Check(ini, incoming, separators);
    const TestLockRecord own = ReadTestLockRecord(ini);
    if (isLocked() || !own.isLocked())
        return admission;
    // The file's lock becomes the bench's even when its table was refused; only a taken table is
    // written to the kept copy.
    m_record = own;
    if (admission == SchemeAdmission::Taken)
        keep(incoming, separators);
    return admission;
}

} // namespace qs
