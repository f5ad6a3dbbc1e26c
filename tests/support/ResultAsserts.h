#pragma once
// Checks of a TResult that print the reason when it failed, so a red test
// says why and not only that.

#include <QTest>

#define QVERIFY_OK(expression)                                                                            \
    do {                                                                                                  \
        const auto& verifiedResult = (expression);                                                        \
        QVERIFY2(verifiedResult.Ok(), qPrintable(verifiedResult.Error()));                                \
    } while (false)
