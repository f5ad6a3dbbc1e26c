#pragma once
// Tests of unwritable files and folders. File permissions do not bind the
// superuser, so such a test cannot run as root; CI runs every test that uses
// this macro once more as an unprivileged user and fails when one of them
// still skips. Keep the message as it is: CI looks for it.

#include <QTest>
#include <unistd.h>

#define ORVELLE_SKIP_UNLESS_PERMISSIONS_BIND()                                                            \
    do {                                                                                                  \
        if (::geteuid() == 0) QSKIP("file permissions do not bind this user");                            \
    } while (false)
