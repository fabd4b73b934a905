#pragma once

// Widgets in tests. A missing widget fails the current test function only: QVERIFY returns
// from it, where a null pointer would crash the whole test program.

#include "widgets/FrameClock.h"

#include <QLatin1String>
#include <QString>
#include <QtTest>

// Declares `Type* var` as the descendant of `parent` named `name`; use in a void test function.
#define QS_FIND(Type, var, parent, name)                                                                     \
    Type* var = (parent)->findChild<Type*>(name);                                                            \
    QVERIFY2(var, qPrintable(QStringLiteral("no %1 named \"%2\"").arg(QLatin1String(#Type), QString(name))))

// Declares `Type* var` as the first descendant of `parent` of that type, for a type the window
// has one of; use in a void test function.
#define QS_FIND_ANY(Type, var, parent)                                                                       \
    Type* var = (parent)->findChild<Type*>();                                                                \
    QVERIFY2(var, "no " #Type)

// Fails the current test unless `parent` has a descendant of each of `names`; for rig helpers
// that look their controls up and use them at once.
#define QS_REQUIRE_NAMED(parent, names)                                                                      \
    for (const QString& qsName_ : (names)) {                                                                 \
        QVERIFY2((parent)->findChild<QObject*>(qsName_),                                                     \
                 qPrintable(QStringLiteral("nothing named \"%1\"").arg(qsName_)));                           \
    }

// Long enough for any pending frame of a widget to be painted (FrameClock paces the redraws).
inline void waitFrames(int frames = 2) {
    QTest::qWait(frames * qs::FrameClock::IntervalMs);
}
